#include "engine/Event.hpp"

#include <algorithm>

namespace engine {
namespace {

std::vector<EventRegistry::Entry*>& Entries() {
    // Never destroyed: static events of other translation units unregister during exit.
    static auto* entries = new std::vector<EventRegistry::Entry*>();
    return *entries;
}

}  // namespace

void EventRegistry::Add(Entry* entry) { Entries().push_back(entry); }

void EventRegistry::Remove(Entry* entry) {
    auto& entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}

void EventRegistry::ClearAll() {
    for (Entry* entry : Entries()) entry->ClearHandlers();
}

}  // namespace engine

