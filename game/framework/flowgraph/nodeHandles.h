#pragma once

class INode;

// Node handles: 32-bit numbers that lead back to live nodes (tables and scripts are referred
// to by them inside number values). 0 means no node. A number that is not the handle of a live
// node of the asked class gives null, never a cast.
int RegisterNodeHandle(INode* node);
void ReleaseNodeHandle(int handle);
INode* FindNodeByHandle(int handle);

template <class T>
T* FindNodeOf(int handle)
{
    return dynamic_cast<T*>(FindNodeByHandle(handle));
}
