#pragma once
// Message maps: a static table per class, searched from the most derived class to its bases.
// Each entry holds a small adapter (a captureless lambda) that calls the handler with its own
// signature.

#include "mfc/afx_types.h"

class CCmdTarget;

// Calls the handler; the value returned is the message's result.
using AFX_HANDLER = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // WM_ message; WM_COMMAND and WM_NOTIFY entries also match code and id
    UINT nCode;      // notification code (BN_CLICKED, CBN_SELCHANGE, TCN_SELCHANGE, ...)
    UINT nID;        // first control or command id
    UINT nLastID;    // last id of the range (equal to nID for a single id)
    AFX_HANDLER pfn; // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for the root class
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Root of every class with a message map.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // The entry for the message (and, for WM_COMMAND and WM_NOTIFY, the code and id), searching
    // this class's table first, then its bases'; null when none.
    const AFX_MSGMAP_ENTRY* Find_Message_Entry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static_assert(sizeof(ThisClass) > 0);                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                 \
    return &map;                                                                                   \
    }

#define AFX_CAST_TARGET static_cast<ThisClass*>(target)

// void OnPaint()
#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                        \
         AFX_CAST_TARGET->OnPaint();                                                               \
         return 0;                                                                                 \
     }},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                \
         return reinterpret_cast<LRESULT>(AFX_CAST_TARGET->OnQueryDragIcon());                     \
     }},

// void OnDestroy()
#define ON_WM_DESTROY()                                                                            \
    {WM_DESTROY, 0, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                      \
         AFX_CAST_TARGET->OnDestroy();                                                             \
         return 0;                                                                                 \
     }},

// void OnClose()
#define ON_WM_CLOSE()                                                                              \
    {WM_CLOSE, 0, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                        \
         AFX_CAST_TARGET->OnClose();                                                               \
         return 0;                                                                                 \
     }},

// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM) -> LRESULT {                      \
         AFX_CAST_TARGET->OnTimer(static_cast<UINT_PTR>(w));                                       \
         return 0;                                                                                 \
     }},

// void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
#define ON_WM_HSCROLL()                                                                            \
    {WM_HSCROLL, 0, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {                  \
         AFX_CAST_TARGET->OnHScroll(LOWORD(w), HIWORD(w),                                          \
                                    CWnd::FromHandle(reinterpret_cast<HWND>(l)));                  \
         return 0;                                                                                 \
     }},

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                             \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {  \
         return AFX_CAST_TARGET->memberFxn(w, l);                                                  \
     }},

// void memberFxn(): a command (menu, accelerator or button click) with that id.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id),                         \
     [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                                           \
         AFX_CAST_TARGET->memberFxn();                                                             \
         return 0;                                                                                 \
     }},

#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),            \
     [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                                           \
         AFX_CAST_TARGET->memberFxn();                                                             \
         return 0;                                                                                 \
     }},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// void memberFxn(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),             \
     [](CCmdTarget* target, WPARAM, LPARAM l) -> LRESULT {                                         \
         LRESULT result = 0;                                                                       \
         AFX_CAST_TARGET->memberFxn(reinterpret_cast<NMHDR*>(l), &result);                         \
         return result;                                                                            \
     }},
