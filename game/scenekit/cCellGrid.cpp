/*
 * Lays rows of hotlinks over a board and keeps an int for each cell beside them, so that a piece's
 * position can be turned into a row and column and the piece locked onto the cells it covers.
 * CellAt does the conversion and remembers its result; IsOverCell and ClampPiece both go through
 * it and so overwrite the last row, column and cell. ClampPiece only knows pieces given to
 * AddPiece, and the values it writes are what the clear and activate methods later search for.
 */
#include "game/scenekit/cCellGrid.h"

#include <algorithm>
#include <cmath>

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cHotlink.h"

namespace {
// Row and column shifts share this limit. Attempts 0 to 4 may each move the piece by one cell;
// attempt 5 gives up before looking at the grid again, which also ends the back and forth of a
// piece larger than the grid.
constexpr int kMaxShifts = 5;
}

cCellGrid::cCellGrid(int groupId, float alpha, int rows, int columns, int cellWidthPx, int cellHeightPx,
                     const Vec2& origin, int firstWindowId, int pressEvent, int hoverEvent, int enterEvent,
                     int leaveEvent, float extraWidth, float extraHeight)
    : m_cellWidthPx(cellWidthPx), m_cellHeightPx(cellHeightPx), m_origin(origin), m_groupId(groupId),
      m_extraWidth(extraWidth), m_extraHeight(extraHeight), m_rows(std::max(rows, 0)),
      m_columns(std::max(columns, 0)), m_firstWindowId(firstWindowId)
{
    // Filled before the GUI is looked up, so GetValue and SetValue work even when no cell windows
    // could be made.
    m_values.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), 0);
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->FindGroup(groupId)) {
        ReportErrorLine("cCellGrid", 30);
        return;
    }
    const Vec2 cell = pixelSizeToWorld(cellWidthPx, cellHeightPx);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            cHotlink* link = gui->AddHotlink(groupId);
            if (!link)
                continue;
            // Ids run row by row, and CellWindow repeats the same sum: with first id 100 and 8
            // columns, row 2, column 3 is 100 + 16 + 3 = 119. The extra size widens the window
            // only, not the step between cells, so neighbours overlap when it is positive.
            link->Init(0, firstWindowId + r * m_columns + c,
                       {origin.x + static_cast<float>(c) * cell.x, origin.y - static_cast<float>(r) * cell.y},
                       {cell.x + extraWidth, cell.y + extraHeight});
            link->SetShow(true);
            link->SetAlpha(alpha);
            link->SetPressEvent(pressEvent);
            link->SetHoverEvent(hoverEvent);
            link->SetDragOverEvent(hoverEvent);
            link->SetEnterEvent(enterEvent);
            link->SetLeaveEvent(leaveEvent);
        }
    }
}

void cCellGrid::AddPiece(int pieceId, int widthCells, int heightCells)
{
    // The id serves as component id and as cell value. ClampPiece takes the first match, so a
    // second entry with the same id has no effect.
    m_pieces.push_back({pieceId, widthCells, heightCells});
}

iGUIComponent* cCellGrid::GroupComponent(int id) const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    // GetComponent answers the first component for an unknown id: ask first.
    if (!group || !group->HasComponent(id))
        return nullptr;
    return group->GetComponent(id);
}

iGUIComponent* cCellGrid::CellWindow(int row, int column) const
{
    if (!Inside(row, column))
        return nullptr;
    return GroupComponent(m_firstWindowId + row * m_columns + column);
}

int cCellGrid::GetValue(int row, int column) const
{
    return Inside(row, column) ? m_values[static_cast<size_t>(row * m_columns + column)] : 0;
}

void cCellGrid::SetValue(int row, int column, int value)
{
    if (Inside(row, column))
        m_values[static_cast<size_t>(row * m_columns + column)] = value;
}

// An empty grid or a cell without size gives null and leaves the remembered cell as it was.
// Otherwise row and column are stored even if the cell's window turns out to be missing.
iGUIComponent* cCellGrid::CellAt(const Vec2& point)
{
    if (m_rows == 0 || m_columns == 0)
        return nullptr;
    const Vec2 cell = pixelSizeToWorld(m_cellWidthPx, m_cellHeightPx);
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return nullptr;
    // Clamp in float first: a point far away must not overflow the int conversion.
    const float fc = std::floor((point.x - m_origin.x) / cell.x);
    // The subtraction is the other way round than for columns because rows count downwards while
    // world y grows upwards.
    const float fr = std::floor((m_origin.y - point.y) / cell.y);
    m_lastColumn = static_cast<int>(std::clamp(fc, 0.0f, static_cast<float>(m_columns - 1)));
    m_lastRow = static_cast<int>(std::clamp(fr, 0.0f, static_cast<float>(m_rows - 1)));
    m_lastCell = CellWindow(m_lastRow, m_lastColumn);
    return m_lastCell;
}

bool cCellGrid::IsOverCell(int componentId)
{
    iGUIComponent* component = GroupComponent(componentId);
    if (!component)
        return false;
    const Vec2 centre = component->GetCentre();
    iGUIComponent* cell = CellAt(centre);
    // CellAt clamps, so a centre far off the board still yields a border cell; this test is what
    // rejects it.
    return cell && cell->IsMouseOver(centre.x, centre.y);
}

void cCellGrid::SetEnabledOfValue(int value, bool enabled)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (GetValue(r, c) == value)
                if (iGUIComponent* w = CellWindow(r, c))
                    w->SetEnabled(enabled);
}

void cCellGrid::ActivateCellsOfValue(int value) { SetEnabledOfValue(value, true); }
void cCellGrid::DeactivateCellsOfValue(int value) { SetEnabledOfValue(value, false); }

void cCellGrid::DeactivateAll()
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (iGUIComponent* w = CellWindow(r, c))
                w->SetEnabled(false);
}

void cCellGrid::ClearValue(int value)
{
    // Works on the whole grid, connected or not; FloodClear empties only the region joined to one
    // cell.
    std::replace(m_values.begin(), m_values.end(), value, 0);
}

void cCellGrid::FloodClear(int value, int row, int column)
{
    // Clearing 0 would never end the region test; nothing to clear anyway.
    if (value == 0 || !Inside(row, column) || GetValue(row, column) != value)
        return;
    // Neighbours are pushed unchecked and tested when popped. The cell is set to 0 before its
    // neighbours go on the stack, so it fails the test when they lead back to it and the loop
    // ends. Diagonal cells do not count as joined.
    std::vector<std::pair<int, int>> stack{{row, column}};
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        if (!Inside(r, c) || GetValue(r, c) != value)
            continue;
        SetValue(r, c, 0);
        stack.push_back({r - 1, c});
        stack.push_back({r + 1, c});
        stack.push_back({r, c - 1});
        stack.push_back({r, c + 1});
    }
}

// Finds the cell under the piece's centre, works out the columns and rows it would cover, and
// shifts it inwards a cell at a time while it sticks out. A false answer does not undo these
// shifts: the piece stays where the last one left it.
bool cCellGrid::ClampPiece(int pieceId, int attempt)
{
    if (attempt >= kMaxShifts || m_pieces.empty())
        return false;
    const auto it = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const sPiece& p) { return p.id == pieceId; });
    if (it == m_pieces.end())
        return false;
    iGUIComponent* piece = GroupComponent(pieceId);
    if (!piece) {
        ReportErrorLine("cCellGrid", 170);
        return false;
    }
    const Vec2 pieceCentre = piece->GetCentre();
    iGUIComponent* cellWindow = CellAt(pieceCentre);
    if (!cellWindow)
        return false;
    const int row = m_lastRow;
    const int column = m_lastColumn;
    const Vec2 cellCentre = cellWindow->GetCentre();
    const Vec2 cell = pixelSizeToWorld(m_cellWidthPx, m_cellHeightPx);
    const int w = it->width;
    const int h = it->height;
    if (w <= 0 || h <= 0)
        return false;

    // An odd width centres on the cell: width 3 at column 4 covers 3 to 5. An even width centres
    // on a cell edge, the one nearer the piece: width 2 at column 4 covers 3 to 4 when the piece
    // lies left of the cell's centre, else 4 to 5.
    float targetX = cellCentre.x;
    int firstColumn;
    if (w % 2 == 1) {
        firstColumn = column - (w - 1) / 2;
    } else if (cellCentre.x > pieceCentre.x) {
        targetX = cellCentre.x - cell.x / 2.0f;
        firstColumn = column - w / 2;
    } else {
        targetX = cellCentre.x + cell.x / 2.0f;
        firstColumn = column - w / 2 + 1;
    }
    const int lastColumn = firstColumn + w - 1;
    if (firstColumn < 0 || lastColumn >= m_columns) {
        const float dx = firstColumn < 0 ? cell.x : -cell.x;
        piece->SetCentre({pieceCentre.x + dx, pieceCentre.y});
        return ClampPiece(pieceId, attempt + 1);
    }

    // Same choice as for columns with the signs mirrored: a piece below the cell's centre reaches
    // into higher row numbers, so height 2 at row 4 covers 4 to 5, and otherwise 3 to 4.
    float targetY = cellCentre.y;
    int firstRow;
    if (h % 2 == 1) {
        firstRow = row - (h - 1) / 2;
    } else if (cellCentre.y > pieceCentre.y) {
        targetY = cellCentre.y - cell.y / 2.0f;
        firstRow = row - h / 2 + 1;
    } else {
        targetY = cellCentre.y + cell.y / 2.0f;
        firstRow = row - h / 2;
    }
    const int lastRow = firstRow + h - 1;
    if (firstRow < 0 || lastRow >= m_rows) {
        const float dy = firstRow < 0 ? -cell.y : cell.y;
        piece->SetCentre({pieceCentre.x, pieceCentre.y + dy});
        return ClampPiece(pieceId, attempt + 1);
    }

    // All cells are tested before any is written, so a refused piece leaves the values untouched.
    // Cells still holding the piece's own id count as taken too; clear them before placing it
    // again.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (GetValue(r, c) != 0)
                return false;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            SetValue(r, c, pieceId);
    piece->SetCentre({targetX, targetY});
    m_placedRow0 = firstRow;
    m_placedRow1 = lastRow + 1;
    m_placedCol0 = firstColumn;
    m_placedCol1 = lastColumn + 1;
    return true;
}
