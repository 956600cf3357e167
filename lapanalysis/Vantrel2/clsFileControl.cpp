#include "clsFileControl.h"

namespace Vantrel2 {

bool clsFileControl::LoadLapFile(const QString&, int, int, const QString&)
{
    return false;
}

bool clsFileControl::SaveLapFile(const QString&, int, int)
{
    return false;
}

VnLapFileTypeConst clsFileControl::FileSaveMode(int filterIndex) const
{
    switch (filterIndex) {
    case 1: return VN_FILETYPE_VANTREL2;
    case 2: return VN_FILETYPE_VANTREL1;
    case 3: return VN_FILETYPE_IOF_XML_20_RESULT;
    case 4:
    case 5: return VN_FILETYPE_VANTREL2;
    default: return VN_FILETYPE_AUTODETECT;
    }
}

QString clsFileControl::FileSaveFilter() const
{
    return QStringLiteral("ラップファイル (*.lxm)|*.lxm|ラップファイル(Ver.1形式) (*.lap)|*.lap|IOF標準形式 (ResultList) "
                          "(*.xml)|*.xml|ラップファイル(XML形式) (*.xml)|*.xml|ラップファイル(LHA圧縮) (*.lzh)|*.lzh");
}

QString clsFileControl::FileLoadFilter() const
{
    return QStringLiteral("didiva２ファイル (*.lxm)|*.lxm|ラップファイル (*.lxm,*.xml,*.lap,*.csv,*.txt)|"
                          "*.lxm;*.lap;*.xml;*.csv;*.txt|書庫ファイル (*.lzh)|*.lzh|全てのファイル (*.*)|*.*");
}

} // namespace Vantrel2
