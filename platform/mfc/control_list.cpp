// Report-view list controls.

#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeWidget>

#include <cstring>

namespace mfc {

namespace {

// Column 0 of each row holds the row's item data under this role as a qlonglong. InsertItem and
// SetItemData name Qt::UserRole directly, which is the same role.
constexpr int DATA_ROLE = Qt::UserRole;

// A row that does not exist reads as not selected, because topLevelItem returns null for it.
bool Is_Selected(QTreeWidget* tree, int row) {
    QTreeWidgetItem* item = tree->topLevelItem(row);
    return item && item->isSelected();
}

// Selecting also makes the row current, so focus follows the newest selection; deselecting leaves
// the current row alone. The Rows flag spans every column of the row.
void Apply_Selection(QTreeWidget* tree, int row, bool selected) {
    const QModelIndex index = tree->model()->index(row, 0);
    if (selected) {
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                           QItemSelectionModel::Rows);
    } else {
        tree->selectionModel()->select(index,
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

} // namespace

// Sets the selection of one row and notifies as the list does for a state change.
void Set_Row_Selected(HWND hwnd, ListState* state, int row, bool selected) {
    QTreeWidget* tree = state->tree;
    // An unchanged state sends no notice, so repeated requests never send duplicate
    // LVN_ITEMCHANGED notices. The row must exist when selected is true, since its item is read
    // for lParam below.
    if (Is_Selected(tree, row) == selected) {
        return;
    }
    {
        // The guard covers only the Qt change, so the selectionChanged handler in Make_List
        // ignores it. It ends before the notice is sent.
        ProgrammaticChange change(hwnd);
        Apply_Selection(tree, row, selected);
    }
    // The old state is always the opposite of the new one, and lParam carries the row's stored
    // item data.
    NMLISTVIEW notice{};
    notice.hdr.code = LVN_ITEMCHANGED;
    notice.iItem = row;
    notice.uNewState = selected ? LVIS_SELECTED : 0;
    notice.uOldState = selected ? 0 : LVIS_SELECTED;
    notice.uChanged = LVIF_STATE;
    notice.lParam = static_cast<LPARAM>(tree->topLevelItem(row)->data(0, DATA_ROLE).toLongLong());
    hwnd->Notify(&notice.hdr);
}

// isVisibleTo asks whether a bar would show once the tree is shown, and the result never goes
// below zero. Example: a 200 by 100 contents rect with a 20-pixel header and a 16-wide vertical
// bar gives 184 by 80.
QSize ListState::Client_Size(const QWidget*) const {
    // Computed rather than read from the viewport, which is laid out only when first shown.
    QSize size = tree->contentsRect().size();
    if (!tree->isHeaderHidden()) {
        size.rheight() -= tree->header()->sizeHint().height();
    }
    if (tree->verticalScrollBar()->isVisibleTo(tree)) {
        size.rwidth() -= tree->verticalScrollBar()->sizeHint().width();
    }
    if (tree->horizontalScrollBar()->isVisibleTo(tree)) {
        size.rheight() -= tree->horizontalScrollBar()->sizeHint().height();
    }
    return size.expandedTo(QSize(0, 0));
}

HWND Make_List(HWND dialog, const ControlTemplate& control) {
    auto* tree = new QTreeWidget(dialog->widget);
    // The tree starts with one column with an empty heading and width 0. InsertColumn reuses that
    // column while column_count is 0 rather than adding one.
    tree->setColumnCount(1);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    // Qt sorting stays off; LVS_SORTASCENDING is honoured by InsertItem choosing the insert
    // position.
    tree->setSortingEnabled(false);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    const bool single = (control.style & LVS_SINGLESEL) != 0;
    // LVS_SINGLESEL gives single selection; otherwise extended selection with Shift and Ctrl
    // applies.
    tree->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                  : QAbstractItemView::ExtendedSelection);
    tree->setHeaderHidden((control.style & LVS_NOCOLUMNHEADER) != 0);
    // Header sections are not clickable and the last column does not stretch, so widths stay as
    // InsertColumn and SetColumnWidth set them.
    tree->header()->setSectionsClickable(false);
    tree->header()->setStretchLastSection(false);
    tree->setHeaderLabels(QStringList{QString()});
    tree->setColumnWidth(0, 0);

    HWND hwnd = Make_Control_Record(dialog, tree, control, std::make_unique<CListCtrl>());
    auto state = std::make_unique<ListState>();
    state->tree = tree;
    state->sorted = (control.style & LVS_SORTASCENDING) != 0;
    state->single_selection = single;
    hwnd->state = std::move(state);

    // A user change arrives whole; it is put back and replayed one item at a time, the
    // deselected items first, so that each notification sees the list as Windows shows it.
    ListState* raw = hwnd->state.get() ? static_cast<ListState*>(hwnd->state.get()) : nullptr;
    // Example: in single selection with row 0 selected, a click on row 2 reports selected {2} and
    // deselected {0}. Both are reverted, then row 0 is turned off with one notice and row 2 turned
    // on with another.
    QObject::connect(
        tree->selectionModel(), &QItemSelectionModel::selectionChanged, hwnd->agent,
        [hwnd, tree, raw](const QItemSelection& selected, const QItemSelection& deselected) {
            // Changes made by this code itself, including the revert and replay below, are skipped
            // here.
            if (hwnd->programmatic > 0) {
                return;
            }
            std::vector<int> now_selected;
            std::vector<int> now_deselected;
            // With row selection each row yields one index per column, so only column 0 is kept to
            // list every row once.
            for (const QModelIndex& index : selected.indexes()) {
                if (index.column() == 0) {
                    now_selected.push_back(index.row());
                }
            }
            for (const QModelIndex& index : deselected.indexes()) {
                if (index.column() == 0) {
                    now_deselected.push_back(index.row());
                }
            }
            {
                ProgrammaticChange change(hwnd);
                // Reverting under the guard restores the selection as it was before the user's
                // change, so each replayed step starts from what the program last saw.
                for (int row : now_selected) {
                    tree->selectionModel()->select(tree->model()->index(row, 0),
                                                   QItemSelectionModel::Deselect |
                                                       QItemSelectionModel::Rows);
                }
                for (int row : now_deselected) {
                    tree->selectionModel()->select(tree->model()->index(row, 0),
                                                   QItemSelectionModel::Select |
                                                       QItemSelectionModel::Rows);
                }
            }
            // Liveness is checked before each step because a notified handler may destroy the
            // control.
            for (int row : now_deselected) {
                if (HWND__::Is_Live(hwnd)) {
                    Set_Row_Selected(hwnd, raw, row, false);
                }
            }
            for (int row : now_selected) {
                if (HWND__::Is_Live(hwnd)) {
                    Set_Row_Selected(hwnd, raw, row, true);
                }
            }
        });
    return hwnd;
}

} // namespace mfc

namespace {

mfc::ListState* List(HWND hwnd) {
    return mfc::State_Of<mfc::ListState>(hwnd);
}

} // namespace

using mfc::Is_Selected;
using mfc::Set_Row_Selected;

// The extended style is only kept in the list state. SetExtendedStyle returns the value it
// replaces, and 0 for a handle with no list state.
DWORD CListCtrl::GetExtendedStyle() const {
    auto* state = List(m_hWnd);
    return state ? state->extended_style : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    auto* state = List(m_hWnd);
    if (!state) {
        return 0;
    }
    const DWORD previous = state->extended_style;
    state->extended_style = style;
    return previous;
}

// The format and sub-item arguments are ignored, and a column past the end is appended. Only
// heading texts shift: with headings A and B, inserting X at 1 gives count 3, moves B to 2 and
// writes X at 1, giving A, X, B. A negative width becomes 0.
int CListCtrl::InsertColumn(int column, LPCSTR heading, int, int width, int) {
    auto* state = List(m_hWnd);
    if (!state || column < 0) {
        return -1;
    }
    column = std::min(column, state->column_count);
    QTreeWidget* tree = state->tree;
    // The first column already exists from Make_List, so the Qt column count grows only from the
    // second insert on.
    if (state->column_count > 0) {
        tree->setColumnCount(state->column_count + 1);
    }
    ++state->column_count;
    QTreeWidgetItem* header = tree->headerItem();
    for (int i = state->column_count - 1; i > column; --i) {
        header->setText(i, header->text(i - 1));
    }
    header->setText(column, mfc::Qt_Text(heading ? heading : ""));
    tree->setColumnWidth(column, width >= 0 ? width : 0);
    return column;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    auto* state = List(m_hWnd);
    if (!state || column < 0 || column >= state->column_count) {
        return FALSE;
    }
    // Negative widths are stored as 0.
    state->tree->setColumnWidth(column, std::max(width, 0));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const {
    auto* state = List(m_hWnd);
    if (!state || column < 0 || column >= state->column_count) {
        return 0;
    }
    return state->tree->columnWidth(column);
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
    auto* state = List(m_hWnd);
    if (!state || index < 0) {
        return -1;
    }
    QTreeWidget* tree = state->tree;
    const std::string entry = text ? text : "";
    const int count = tree->topLevelItemCount();
    // A sorted list ignores the requested index and uses Sorted_Insert_Index over the column 0
    // texts. An unsorted one clamps it, so index 10 in a three-row list inserts at 3. The returned
    // index is where the row went.
    if (state->sorted) {
        index = mfc::Sorted_Insert_Index(
            count, entry, [tree](int i) { return mfc::From_Qt(tree->topLevelItem(i)->text(0)); });
    } else {
        index = std::min(index, count);
    }
    auto* item = new QTreeWidgetItem(QStringList{mfc::Qt_Text(entry)});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(0));
    // The insert runs under the guard, so any selection signal it raises is not replayed as a user
    // change.
    mfc::ProgrammaticChange change(m_hWnd);
    tree->insertTopLevelItem(index, item);
    return index;
}

BOOL CListCtrl::DeleteItem(int index) {
    auto* state = List(m_hWnd);
    if (!state || index < 0 || index >= state->tree->topLevelItemCount()) {
        return FALSE;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    // takeTopLevelItem detaches the row and delete frees it. The guard keeps the resulting
    // selection change from being replayed as a user change.
    delete state->tree->takeTopLevelItem(index);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    auto* state = List(m_hWnd);
    if (!state) {
        return FALSE;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    state->tree->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    auto* state = List(m_hWnd);
    return state ? state->tree->topLevelItemCount() : 0;
}

std::string CListCtrl::GetItemText(int index, int subItem) const {
    auto* state = List(m_hWnd);
    if (!state || subItem < 0) {
        return std::string();
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    // A missing row gives an empty string.
    return item ? mfc::From_Qt(item->text(subItem)) : std::string();
}

// Copies at most size - 1 bytes and always ends with a NUL. A 4-byte buffer and the text hello
// give hel and return 3. A null buffer or a size of 0 or less returns 0 and writes nothing.
int CListCtrl::GetItemText(int index, int subItem, LPSTR buffer, int size) const {
    if (!buffer || size <= 0) {
        return 0;
    }
    const std::string text = GetItemText(index, subItem);
    const size_t count = std::min(static_cast<size_t>(size - 1), text.size());
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
    auto* state = List(m_hWnd);
    if (!state || subItem < 0) {
        return FALSE;
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    if (!item) {
        return FALSE;
    }
    item->setText(subItem, mfc::Qt_Text(text ? text : ""));
    return TRUE;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    auto* state = List(m_hWnd);
    if (!state) {
        return FALSE;
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    if (!item) {
        return FALSE;
    }
    const auto value = static_cast<qlonglong>(data);
    // Setting the value a row already has returns TRUE without a notice. A real change sends
    // LVN_ITEMCHANGED with LVIF_PARAM and the current selection as both old and new state.
    if (item->data(0, Qt::UserRole).toLongLong() == value) {
        return TRUE;
    }
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(value));
    const UINT item_state = item->isSelected() ? LVIS_SELECTED : 0;
    NMLISTVIEW notice{};
    notice.hdr.code = LVN_ITEMCHANGED;
    notice.iItem = index;
    notice.uNewState = item_state;
    notice.uOldState = item_state;
    notice.uChanged = LVIF_PARAM;
    notice.lParam = static_cast<LPARAM>(value);
    m_hWnd->Notify(&notice.hdr);
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    auto* state = List(m_hWnd);
    if (!state) {
        return 0;
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    // A missing row reads as 0, the same as a row whose data is 0.
    return item ? static_cast<DWORD_PTR>(item->data(0, Qt::UserRole).toLongLong()) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state_bits, UINT mask) {
    auto* state = List(m_hWnd);
    if (!state) {
        return FALSE;
    }
    HWND hwnd = m_hWnd;
    QTreeWidget* tree = state->tree;
    const int count = tree->topLevelItemCount();
    // -1 means every row; any other index must name an existing row.
    if (index < -1 || index >= count) {
        return FALSE;
    }
    if (mask & LVIS_SELECTED) {
        const bool select = (state_bits & LVIS_SELECTED) != 0;
        if (index == -1) {
            // For all rows, deselection reaches every row, but selection in a single-selection
            // list is applied to row 0 alone.
            for (int row = 0; row < count && HWND__::Is_Live(hwnd); ++row) {
                if (!select || !state->single_selection || row == 0) {
                    Set_Row_Selected(hwnd, state, row, select);
                }
            }
        } else {
            // In single selection the other rows are turned off first, each with its own notice,
            // so the program never sees two rows selected.
            if (select && state->single_selection) {
                for (int row = 0; row < count && HWND__::Is_Live(hwnd); ++row) {
                    if (row != index) {
                        Set_Row_Selected(hwnd, state, row, false);
                    }
                }
            }
            if (HWND__::Is_Live(hwnd)) {
                Set_Row_Selected(hwnd, state, index, select);
            }
        }
    }
    // Focus is only ever set, never cleared, and not for index -1. NoUpdate moves the current row
    // without touching the selection.
    if ((mask & LVIS_FOCUSED) && (state_bits & LVIS_FOCUSED) && index >= 0 &&
        HWND__::Is_Live(hwnd)) {
        mfc::ProgrammaticChange change(hwnd);
        tree->selectionModel()->setCurrentIndex(tree->model()->index(index, 0),
                                                QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    auto* state = List(m_hWnd);
    if (!state) {
        return 0;
    }
    UINT bits = 0;
    if (Is_Selected(state->tree, index)) {
        bits |= LVIS_SELECTED;
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    // A row is focused when it is the tree's current item. A missing row yields 0 whatever the
    // mask.
    if (item && state->tree->currentItem() == item) {
        bits |= LVIS_FOCUSED;
    }
    return bits & mask;
}

UINT CListCtrl::GetSelectedCount() const {
    auto* state = List(m_hWnd);
    if (!state) {
        return 0;
    }
    UINT count = 0;
    for (int row = 0; row < state->tree->topLevelItemCount(); ++row) {
        if (Is_Selected(state->tree, row)) {
            ++count;
        }
    }
    return count;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    auto* state = List(m_hWnd);
    if (!state) {
        return nullptr;
    }
    for (int row = 0; row < state->tree->topLevelItemCount(); ++row) {
        if (Is_Selected(state->tree, row)) {
            // The POSITION holds row + 1 so that row 0 is not a null pointer: row 0 is encoded as
            // 1.
            return reinterpret_cast<POSITION>(static_cast<uintptr_t>(row) + 1);
        }
    }
    return nullptr;
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    auto* state = List(m_hWnd);
    // Decodes the row from position, then moves position to the next selected row or to null. A
    // null position decodes to -1 and returns -1.
    const int row = static_cast<int>(reinterpret_cast<uintptr_t>(position)) - 1;
    position = nullptr;
    if (!state || row < 0) {
        return -1;
    }
    for (int next = row + 1; next < state->tree->topLevelItemCount(); ++next) {
        if (Is_Selected(state->tree, next)) {
            position = reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1);
            break;
        }
    }
    return row;
}

int CListCtrl::GetNextItem(int start, int flags) const {
    auto* state = List(m_hWnd);
    if (!state) {
        return -1;
    }
    // Searching starts after start, so -1 begins at row 0. Without LVNI_SELECTED the next row is
    // returned; other flags are not read.
    for (int row = start + 1; row < state->tree->topLevelItemCount(); ++row) {
        if (!(flags & LVNI_SELECTED) || Is_Selected(state->tree, row)) {
            return row;
        }
    }
    return -1;
}

// The second argument is ignored, and a missing row returns FALSE.
BOOL CListCtrl::EnsureVisible(int index, BOOL) {
    auto* state = List(m_hWnd);
    if (!state) {
        return FALSE;
    }
    QTreeWidgetItem* item = state->tree->topLevelItem(index);
    if (!item) {
        return FALSE;
    }
    state->tree->scrollToItem(item);
    return TRUE;
}
