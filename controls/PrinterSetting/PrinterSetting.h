#pragma once

#include <common/print/PrinterCatalogue.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class PropertyBag;
class QComboBox;
class QLabel;

// A compact block of labelled lists in which the operator chooses the
// printer, its paper and orientation, a print zoom and how many pages go
// across and down a sheet. It prints nothing and keeps no choice: the host
// presets the lists through the lets and reads the choice back when it
// prints. Every choice is reported through Changed; a change of printer
// rebuilds the paper and orientation lists and reports once, at its end.
// Positions and lengths are twips.
class PrinterSetting : public QWidget {
    Q_OBJECT
public:
    // catalogue: the program's printer catalogue when null. The control asks the
    // catalogue about its own current printer only, never changing the
    // program's current printer.
    explicit PrinterSetting(QWidget* parent = nullptr, std::unique_ptr<PrinterCatalogue> catalogue = nullptr);
    ~PrinterSetting() override;

    // A let selects the item carrying the value and counts as the operator's
    // pick; a value that no item carries changes nothing. Gets read "" and 0
    // while nothing is selected.
    QString PrinterName() const;
    void setPrinterName(const QString& name);
    qint32 PaperSize() const;
    void setPaperSize(qint32 paperCode);
    // 1 portrait, 2 landscape.
    qint32 Orientation() const;
    void setOrientation(qint32 orientation);
    qint32 RowCount() const;
    void setRowCount(qint32 count);
    qint32 ColCount() const;
    void setColCount(qint32 count);
    // 1.0 is 100 %. A ratio no item carries is shown as typed text; a ratio
    // of zero or less is ignored, and reading never gives one.
    float ZoomRatio() const;
    void setZoomRatio(float ratio);

    // Layout switches and the row pitch: a new value lays the control out
    // again and tells the host's property bag.
    bool UseZoomRatioSetting() const { return m_useZoomRatio; }
    void setUseZoomRatioSetting(bool on);
    bool UseOrientationSetting() const { return m_useOrientation; }
    void setUseOrientationSetting(bool on);
    bool UseSeparateSetting() const { return m_useSeparate; }
    void setUseSeparateSetting(bool on);
    bool UseRowCountSetting() const { return m_useRowCount; }
    void setUseRowCountSetting(bool on);
    bool UseColCountSetting() const { return m_useColCount; }
    void setUseColCountSetting(bool on);
    bool UseSizeSetting() const { return m_useSize; }
    void setUseSizeSetting(bool on);
    float ControlVerticalInterval() const { return m_verticalInterval; }
    void setControlVerticalInterval(float twips);
    // 0x00BBGGRR. Every layout pass takes the container's background again.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    // The design-time properties: loading reads them from the host's bag
    // and from then on tells that bag which property changed; saving writes
    // those that differ from their defaults.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // The control's size as the last layout pass set it, in twips.
    int layoutWidth() const { return m_layoutWidth; }
    int layoutHeight() const { return m_layoutHeight; }

    // The control keeps the size its rows give it; a host's layout gets it
    // from here, so that nothing of the control lies outside its room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitLists();
    void cboPrinter_Click();
    void ArrangeControls();
    void raiseChanged();
    // Selects the first item of the list carrying the value; false when
    // none does.
    static bool selectByValue(QComboBox* list, qint32 value);
    static qint32 selectedValue(const QComboBox* list);
    void zoomPicked();
    void zoomTextEdited(const QString& text);
    void zoomLeft();
    void setSwitch(bool& held, bool value, const char* storedName);
    void notify(const QString& name);
    qint32 containerBackColor() const;
    void applyBackColor();
    // A child's geometry from twips.
    static void place(QWidget* child, int left, int top, int width, int height);

    std::shared_ptr<PrinterCatalogue> m_catalogue;
    QString m_currentPrinter;
    QPointer<PropertyBag> m_bag;

    QLabel* m_lblPrinter = nullptr;
    QComboBox* m_cboPrinter = nullptr;
    QLabel* m_lblPaperSize = nullptr;
    QComboBox* m_cboPaperSize = nullptr;
    QComboBox* m_cboOrientation = nullptr;
    QLabel* m_lblZoomRatio = nullptr;
    QComboBox* m_cboZoomRatio = nullptr;
    QLabel* m_lblSeparate = nullptr;
    QLabel* m_lblColCount = nullptr;
    QComboBox* m_cboColCount = nullptr;
    QLabel* m_lblRowCount = nullptr;
    QComboBox* m_cboRowCount = nullptr;

    bool m_useZoomRatio = false;
    bool m_useOrientation = false;
    bool m_useSize = true;
    bool m_useSeparate = false;
    bool m_useColCount = true;
    bool m_useRowCount = true;
    float m_verticalInterval = 360;
    qint32 m_backColor = 0;
    // Holds Changed back while a printer change rebuilds its lists.
    bool m_holdChanged = false;
    bool m_arranging = false;
    int m_layoutWidth = 4920;
    int m_layoutHeight = 2370;
};
