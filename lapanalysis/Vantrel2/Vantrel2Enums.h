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

namespace Vantrel2 {

// What a printed analysis shows per leg (clsGraphicControl::PrintAnalysis).
enum VnPrintAnalysisModeConst {
    VN_PRINT_ANALYSIS_STANDARD = 0,
    VN_PRINT_ANALYSIS_LAPTIME = 1,
    VN_PRINT_ANALYSIS_SPLITTIME = 2,
};

// Cell alignment in a host's analysis grid (clsGridObject).
enum VnAlignTypeConst {
    VN_ALIGN_CENTER = 0,
    VN_ALIGN_RIGHT = 1,
    VN_ALIGN_LEFT = 2,
};

// Kinds of cell of the analysis grid whose colour the host chooses: each data
// kind is followed by its title kind.
enum VnColorTypeConst {
    VN_COLOR_NAME = 0,
    VN_COLOR_NAME_TITLE = 1,
    VN_COLOR_RESULT = 2,
    VN_COLOR_RESULT_TITLE = 3,
    VN_COLOR_LAP = 4,
    VN_COLOR_LAP_TITLE = 5,
    VN_COLOR_SPLIT = 6,
    VN_COLOR_SPLIT_TITLE = 7,
    VN_COLOR_RELATIVE = 8,
    VN_COLOR_RELATIVE_TITLE = 9,
    VN_COLOR_MISS = 10,
    VN_COLOR_MISS_TITLE = 11,
    VN_COLOR_CRUISE_MISSRATE = 12,
    VN_COLOR_CRUISE_MISSRATE_TITLE = 13,
    VN_COLOR_MISSTOTAL = 14,
    VN_COLOR_MISSTOTAL_TITLE = 15,
    VN_COLOR_RELATIVETOTAL = 16,
    VN_COLOR_RELATIVETOTAL_TITLE = 17,
    VN_COLOR_NOMISS = 18,
    VN_COLOR_NOMISS_TITLE = 19,
    VN_COLOR_RANK1 = 20,
    VN_COLOR_RANK2 = 21,
    VN_COLOR_RANK3 = 22,
};

} // namespace Vantrel2
