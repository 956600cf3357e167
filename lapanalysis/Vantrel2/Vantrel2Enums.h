#pragma once

// The enumerations the lap analysis library publishes; their values travel in
// files and between programs, so they never change.
namespace Vantrel2 {

// Special lap times, in days.
enum LapTimeConst {
    VN_TIME_DISQ = -2,
    VN_TIME_SKIP = -1,
    VN_TIME_NODATA = 0,
};

// The low 12 bits choose how records are added, the higher bits are flags.
enum VnLapFileLoadModeCosnt {
    VN_LOADMODE_NORMAL = 0,
    VN_LOADMODE_APPEND = 1,
    VN_LOADMODE_MERGE_ID = 16,
    VN_LOADMODE_MERGE_NAME = 17,
    VN_LOADMODE_NOTADD_NEWDATA = 4096,
    VN_LOADMODE_PRIORITY_ORIGINAL = 8192,
    VN_LOADMODE_PRIORITY_NEWDATA = 16384,
};

enum VnLapFileTypeConst {
    VN_FILETYPE_AUTODETECT = 0,
    VN_FILETYPE_UNKNOWN = 1,
    VN_FILETYPE_VANTREL2 = 2,
    VN_FILETYPE_VANTREL1 = 3,
    VN_FILETYPE_SPORTIDENT = 4,
    VN_FILETYPE_OEVENT = 5,
    VN_FILETYPE_IMPORT_ONLY = 6,
    VN_FILETYPE_IOF_XML_20_RESULT = 7,
};

enum VnLapFileSaveModeCosnt {
    VN_SAVEMODE_NORMAL = 0,
    VN_SAVEMODE_FULL = 1,
};

enum VnConfigFolderConst {
    VN_CONFIG_FOLDER_SYSTEM = 0,
    VN_CONFIG_FOLDER_DATA = 1,
};

// What a split-time chart plots (clsGraphicControl::DrawChart); 0 to 4 are the
// time modes, 5 and 6 the cruise-speed modes.
enum VnChartModeConst {
    VN_CHART_NORMAL = 0,
    VN_CHART_REALTIME = 1,
    VN_CHART_RELATIVE = 2,
    VN_CHART_RELATIVE_110 = 3,
    VN_CHART_RELATIVE_130 = 4,
    VN_CHART_CRUISE_MISSRATE = 5,
    VN_CHART_CRUISE_HALFRATIO = 6,
    VN_CHART_ORLUND = 7,
};

} // namespace Vantrel2
