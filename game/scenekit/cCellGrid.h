#pragma once
#include <vector>
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// A grid of click cells laid over a board, with an int per cell (0 = empty, else usually a
// piece id), so that a puzzle can snap rectangular pieces of whole cells onto the board.
// Row 0 is the top row; world y grows upwards.
class cCellGrid {
public:
    cCellGrid(int groupId, float alpha, int rows, int columns, int cellWidthPx, int cellHeightPx,
              const Vec2& origin, int firstWindowId, int pressEvent, int hoverEvent, int enterEvent,
              int leaveEvent, float extraWidth, float extraHeight);

    void AddPiece(int pieceId, int widthCells, int heightCells);
    // The cell window under the point (row and column clamped into the grid); remembered.
    iGUIComponent* CellAt(const Vec2& point);
    bool IsOverCell(int componentId);
    void ActivateCellsOfValue(int value);
    void DeactivateCellsOfValue(int value);
    void DeactivateAll();
    void ClearValue(int value);
    void FloodClear(int value, int row, int column);
    // Snaps the piece onto whole cells; callers pass attempt 0.
    bool ClampPiece(int pieceId, int attempt);

    int GetValue(int row, int column) const;
    void SetValue(int row, int column, int value);
    int GetLastRow() const { return m_lastRow; }
    int GetLastColumn() const { return m_lastColumn; }
    iGUIComponent* GetLastCell() const { return m_lastCell; }
    // Occupied rectangle of the last placed piece: row end and column end are exclusive.
    int GetPlacedFirstRow() const { return m_placedRow0; }
    int GetPlacedRowEnd() const { return m_placedRow1; }
    int GetPlacedFirstColumn() const { return m_placedCol0; }
    int GetPlacedColumnEnd() const { return m_placedCol1; }

private:
    struct sPiece {
        int id;
        int width;
        int height;
    };
    iGUIComponent* CellWindow(int row, int column) const;
    iGUIComponent* GroupComponent(int id) const;
    void SetEnabledOfValue(int value, bool enabled);
    bool Inside(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_columns; }

    int m_cellWidthPx;
    int m_cellHeightPx;
    Vec2 m_origin;
    int m_groupId;
    float m_extraWidth;
    float m_extraHeight;
    std::vector<int> m_values;
    int m_rows;
    int m_columns;
    int m_firstWindowId;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    iGUIComponent* m_lastCell = nullptr;
    int m_placedRow0 = 0;
    int m_placedRow1 = 0;
    int m_placedCol0 = 0;
    int m_placedCol1 = 0;
    std::vector<sPiece> m_pieces;
};
