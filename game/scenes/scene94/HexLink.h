#pragma once

class cGUIMenu;
class HexCell;
class HexChain;
class iGUIComponent;

// A line piece printed on a cell: it joins side A and side B of the cell as drawn at rotation
// 0. An end cell's piece has no window and -1 on one side: side A for the chain's start,
// side B for its end. The traces walk from piece to piece across the sides where they meet,
// whatever chain a piece belongs to.
class HexLink {
public:
    // The pieces one trace has been through: a piece carries the stamp of the last trace that
    // reached it, so a fresh trace needs no list of its own.
    struct Visit {
        int stamp = 0;
        int count = 0;
    };

    HexLink(int window, HexCell* cell, HexChain* chain, int sideA, int sideB, cGUIMenu* group);

    // From the chain's start cell to its end cell; true when it gets there.
    bool TraceForward(int entry, Visit& visit, int group) { return Trace(entry, visit, group, true); }
    // From the end cell back to a start cell of the group.
    bool TraceBackward(int entry, Visit& visit, int group) { return Trace(entry, visit, group, false); }

    // Hidden and unmarked before a check.
    void Unlight();
    // Lit in the group's colour, or grey when another chain lit it in this check.
    void Light(int group);
    // 0 unlit, 1 lit by one chain, 2 by two.
    int Marks() const { return m_marks; }

    int WindowId() const { return m_windowId; }
    iGUIComponent* Window() const { return m_window; }
    HexCell* Cell() const { return m_cell; }
    HexChain* Chain() const { return m_chain; }
    int SideA() const { return m_sideA; }
    int SideB() const { return m_sideB; }

private:
    bool Trace(int entry, Visit& visit, int group, bool forward);

    int m_windowId;
    iGUIComponent* m_window;
    HexCell* m_cell;
    HexChain* m_chain;
    int m_sideA;
    int m_sideB;
    int m_marks = 0;
    int m_stamp = 0;
};
