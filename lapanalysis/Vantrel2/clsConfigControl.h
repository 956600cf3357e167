#pragma once

#include "Vantrel2Controls.h"

namespace Vantrel2 {

// The library's settings in the configuration store: a system set under
// "SOFTWARE\Dadevadi\Vantrel2" and a named data set below it. Failures are
// silent, as the settings only shape output: a value that cannot be read is
// the caller's default, one that cannot be written is lost.
class clsConfigControl : public _clsConfigControl {
public:
    static const QString SystemKey;
    static const QString DefaultFolder;

    clsConfigControl();

    void ChangeFolder(const QString& newValue) override;
    QString Value(int configFolder, const QString& item, const QString& defaultValue) const override;
    void SetValue(int configFolder, const QString& item, const QString& defaultValue,
                  const QString& newValue) override;

    QString dataKey() const { return SystemKey + u'\\' + m_folder; }

private:
    QString keyOf(int configFolder) const { return configFolder == VN_CONFIG_FOLDER_DATA ? dataKey() : SystemKey; }

    QString m_folder;
};

} // namespace Vantrel2
