#pragma once

#include "PreviewPicture.h"

#include <QDialog>

class CclsPrintBook;
class QLabel;
class QPushButton;
class QScrollArea;

// Shows a filled print book one sheet at a time before it is printed: the
// user pages through the sheets, zooms from 25% to 400% and prints the whole
// book or closes without printing. The window is modal: DataSet runs it in
// a loop of its own and returns once it has closed, Accepted when the book
// printed, Rejected otherwise. The book stays the caller's and is not
// changed by the window, so the caller may still print it afterwards.
class frmPrintPreview : public QDialog {
    Q_OBJECT

public:
    explicit frmPrintPreview(QWidget* parent = nullptr);
    ~frmPrintPreview() override;

    // Takes the book, shows its first sheet at 50% and shows the window
    // modally, without an owner; returns how the window finished, after it
    // has closed.
    int DataSet(CclsPrintBook& PrintBook);

    int currentSheet() const { return m_currentSheet; }
    int sheetCount() const { return m_sheetCount; }
    // The sheet as drawn last.
    const QImage& sheetImage() { return m_picture.image(); }

    void done(int result) override;

private:
    void Refresh();
    void cmdBackClicked();
    void cmdNextClicked();
    void cmdLargeClicked();
    void cmdSmallClicked();
    void cmdOKClicked();

    CclsPrintBook* m_book = nullptr;
    int m_currentSheet = 1;
    int m_sheetCount = 0;
    PreviewPicture m_picture;

    QPushButton* m_cmdBack = nullptr;
    QLabel* m_lblInfo = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdSmall = nullptr;
    QLabel* m_lblZoom = nullptr;
    QPushButton* m_cmdLarge = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QScrollArea* m_picPreview = nullptr;
    QLabel* m_sheet = nullptr;
};
