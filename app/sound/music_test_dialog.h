#pragma once
// The Music Test: plays the tutorial music while it is open.

#include "mfc/afxwin.h"

class CMusicTestDialog : public CDialog {
public:
    explicit CMusicTestDialog(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
