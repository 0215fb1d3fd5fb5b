// Compiled by CTest, not linked: a Save of VALUE_TYPE must be refused with the
// store's message when the type cannot be stored, and compile when it can.
#include "persistence/DataStore.hpp"

void SaveOne() { DataStore::Save("key", VALUE_TYPE{}); }
void LoadOne() { (void)DataStore::Load("key", VALUE_TYPE{}); }
