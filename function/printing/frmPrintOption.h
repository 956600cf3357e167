#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

#include <functional>
#include <optional>

class PrinterSetting;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// 印刷設定: what the print jobs read of the class headings, the result-print
// fonts and line height, the lap prints' colours and borders and the
// automatic prints' printers. The window reads the PRINT items when it
// loads and writes every one of them, unchanged ones too, only on ＯＫ.
class frmPrintOption : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("印刷設定");

    // One result-print font as the window holds it.
    struct FontChoice {
        QString face;
        double size = 0; // points; 0 when none was chosen
        bool bold = false;
        bool italic = false;
    };
    // Ask the operator for a font or a colour (0x00BBGGRR), starting from
    // the given one; nothing when cancelled. Tests answer instead.
    using FontChooser = std::function<std::optional<FontChoice>(QWidget* owner, const FontChoice& start)>;
    using ColorChooser = std::function<std::optional<qint32>(QWidget* owner, qint32 start)>;

    explicit frmPrintOption(basStandardFunction& refs, QWidget* parent = nullptr);

    // Loads the window from the store and shows it; a window already shown
    // only comes to the front, keeping what was changed in it.
    void showWindow();

    void setFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }
    void setColorChooser(ColorChooser chooser) { m_colorChooser = std::move(chooser); }

    // A font's description as its label shows it.
    static QString FontText(const FontChoice& font);

private:
    // A colour swatch with its click area over it.
    struct Swatch {
        QFrame* shape = nullptr;
        QPushButton* area = nullptr;
        QLabel* label = nullptr; // only the lap swatches have one
        qint32 color = 0;
    };

    void Load();
    // Notes a printer the operator picked in a printer control; it becomes
    // the program's printer only when the window is confirmed.
    void printerPicked(PrinterSetting* control);
    void cmdOK_Click();
    void cmdFont_Click(int index);
    void PickColor(Swatch& swatch);
    void SetColor(Swatch& swatch, qint32 color);
    void SetFontLabel(int index);
    QComboBox* BorderList(QWidget* parent, const QString& name);
    Swatch MakeSwatch(QWidget* parent, const QString& name, bool withLabel);
    QString Item(const QString& name) const;
    void WriteItem(const QString& name, const QString& text);

    QTabWidget* TabOption = nullptr;
    QRadioButton* optPrintType[2] = {};
    Swatch shpClassColor;
    QPushButton* cmdFont[6] = {};
    QLabel* lblFont[6] = {};
    QLineEdit* txtLineHeight = nullptr;
    Swatch shpLapClass;
    QComboBox* cboLapClass = nullptr;
    Swatch shpKakutei;
    Swatch shpLap[6];
    QComboBox* cboLap[6] = {};
    PrinterSetting* cboLapPersonal = nullptr;
    PrinterSetting* cboPenaReport = nullptr;
    QLineEdit* txtPenaReport = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    FontChoice m_fonts[6];
    // What each printer control showed when last looked at, and the printer
    // picked last since the window was loaded ("" for none).
    QString m_shownPrinter[2];
    QString m_pickedPrinter;
    bool m_loading = false;
    FontChooser m_fontChooser;
    ColorChooser m_colorChooser;
};
