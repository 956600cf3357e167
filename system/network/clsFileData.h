#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The server's copy of the event files, as lines and as the ";"-joined texts
// that a joining client is sent, so a join never reads the folder.
class clsFileData {
public:
    // Each setter ignores an absent list and leaves both members as they
    // were; the text drops one trailing ";" (a last empty line adds nothing).
    const std::optional<QStringList>& ClassList() const { return m_classList.lines; }
    void setClassList(const std::optional<QStringList>& lines) { m_classList.put(lines); }
    QString ClassListString() const { return m_classList.text; }

    const std::optional<QStringList>& ControlData() const { return m_controlData.lines; }
    void setControlData(const std::optional<QStringList>& lines) { m_controlData.put(lines); }
    QString ControlDataString() const { return m_controlData.text; }

    const std::optional<QStringList>& StartList() const { return m_startList.lines; }
    void setStartList(const std::optional<QStringList>& lines) { m_startList.put(lines); }
    QString StartListString() const { return m_startList.text; }

    const std::optional<QStringList>& SpareData() const { return m_spareData.lines; }
    void setSpareData(const std::optional<QStringList>& lines) { m_spareData.put(lines); }
    QString SpareDataString() const { return m_spareData.text; }

    const std::optional<QStringList>& OpenData() const { return m_openData.lines; }
    void setOpenData(const std::optional<QStringList>& lines) { m_openData.put(lines); }
    QString OpenDataString() const { return m_openData.text; }

    const std::optional<QStringList>& OptionData() const { return m_optionData.lines; }
    void setOptionData(const std::optional<QStringList>& lines) { m_optionData.put(lines); }
    QString OptionDataString() const { return m_optionData.text; }

    const std::optional<QStringList>& ChangeData() const { return m_changeData.lines; }
    void setChangeData(const std::optional<QStringList>& lines) { m_changeData.put(lines); }
    QString ChangeDataString() const { return m_changeData.text; }

    // Adds ";"-separated records to the journal text (not to the lines), as
    // they are appended to Change.dat.
    void AddChangeData(const QString& newValue);

private:
    struct FileText {
        std::optional<QStringList> lines;
        QString text;
        void put(const std::optional<QStringList>& newLines);
    };

    FileText m_classList;
    FileText m_controlData;
    FileText m_startList;
    FileText m_spareData;
    FileText m_openData;
    FileText m_optionData;
    FileText m_changeData;
};
