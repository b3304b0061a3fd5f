// Message-map search.

#include "mfc/afx_msgmap.h"

namespace {

// Messages other than WM_COMMAND and WM_NOTIFY match on the message alone; those two also need the
// same code and an id in the inclusive range nID to nLastID.
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
    if (entry.nMessage != message) {
        return false;
    }
    if (message != WM_COMMAND && message != WM_NOTIFY) {
        return true;
    }
    return entry.nCode == code && id >= entry.nID && id <= entry.nLastID;
}

} // namespace

// The root map: it has no base, and its only entry is the terminator with a null pfn.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// Searches the most-derived map first and then each base in turn; the first match wins, so a
// derived entry hides a base entry. Each table ends at its null-pfn entry.
const AFX_MSGMAP_ENTRY* CCmdTarget::Find_Message_Entry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry) {
            if (Matches(*entry, message, code, id)) {
                return entry;
            }
        }
    }
    return nullptr;
}
