#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class clsEntryCodeList;
class clsMainData;

// "エントリーコード入力チェック": the entry codes that no runner carries
// although one should ("【未入力】") and those that more runners carry than
// should ("【過入力】", an absent code among them). The list is made once,
// when the window opens; the operator opens it again to see later changes.
class frmEntryCodeCheck : public QDialog {
    Q_OBJECT
public:
    // Borrowed from the program; they outlive every window it opens.
    struct Objects {
        clsMainData* mainData = nullptr;
        clsEntryCodeList* entryCodes = nullptr;
    };

    explicit frmEntryCodeCheck(const Objects& objects, QWidget* parent = nullptr);
    ~frmEntryCodeCheck() override;

    QListWidget* lstCheck() const { return m_lstCheck; }

    // The lines of the list for the codes 1000 to 9999, in code order.
    static QStringList CheckLines(const clsEntryCodeList* entryCodes, const clsMainData* mainData);

private:
    QListWidget* m_lstCheck = nullptr;
};
