#pragma once

namespace zel {

// The main window's command numbers: menu items, toolbar buttons and keys. The command table
// has one row per number; actions carry the number as their object name.
namespace command_ids {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 32800;
inline constexpr int kFileSaveAs = 32801;
inline constexpr int kFileSaveImage = 32911;
inline constexpr int kFilePrint = 57607;
inline constexpr int kAppExit = 57665;
inline constexpr int kEditCopyImage = 57634;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kEditChangeTotalTime = 32843;
inline constexpr int kEditLock = 32842;
inline constexpr int kWaveSine = 32773;
inline constexpr int kWaveRectangle = 32782;
inline constexpr int kWaveDc = 32783;
inline constexpr int kWaveRamp = 32784;
inline constexpr int kWaveExponential = 32785;
inline constexpr int kWaveNoise = 32786;
inline constexpr int kWaveModify = 32787;
inline constexpr int kWaveExternal = 32793;
inline constexpr int kWaveFormula = 32870;
inline constexpr int kWaveTable = 32910;
inline constexpr int kZoomWhole = 32776;
inline constexpr int kZoomStandard = 32829;
inline constexpr int kZoomMax = 32805;
inline constexpr int kZoomIn = 32774;
inline constexpr int kZoomOut = 32775;
inline constexpr int kZoomSetStandard = 32839;
inline constexpr int kZoomResetStandard = 32840;
inline constexpr int kCursorToTimeMark = 32792;
inline constexpr int kCursorToStart = 32791;
inline constexpr int kCursorToLatestEdit = 32823;
inline constexpr int kCursorStepBack = 32790;
inline constexpr int kCursorStepForward = 32803;
inline constexpr int kCursorToPosition = 32802;
inline constexpr int kTimeMarkPlace = 32827;
inline constexpr int kTimeMarkPlaceAtStart = 32822;
inline constexpr int kTimeMarkPlaceAtLatestEdit = 32825;
inline constexpr int kTimeMarkPlaceAt = 32804;
inline constexpr int kTimeMarkToCursor = 32809;
inline constexpr int kTimeMarkToStart = 32821;
inline constexpr int kTimeMarkToLatestEdit = 32826;
inline constexpr int kTimeMarkMoveTo = 32808;
inline constexpr int kTimeMarkDelete = 32795;
inline constexpr int kViewSpectrum = 32871;
inline constexpr int kOutput = 32771;
inline constexpr int kAppAbout = 57664;
// The manual in the desktop's browser (F1), the framework's help command.
inline constexpr int kHelpManual = 57670;
// The toolbar itself.
inline constexpr int kToolBar = 128;
}  // namespace command_ids

// The information bar's controls. The four cursor buttons and the range list are commands of
// the main window as well; the value fields are written by the view.
namespace info_bar_ids {
inline constexpr int kBar = 103;
inline constexpr int kCursorBack = 1015;
inline constexpr int kCursorForward = 1016;
inline constexpr int kCursorHalfBack = 1117;
inline constexpr int kCursorHalfForward = 1118;
inline constexpr int kRange = 1221;
inline constexpr int kCursorTime = 1005;
inline constexpr int kCursorVoltage = 1006;
inline constexpr int kMouseInterval = 1007;
inline constexpr int kTotalTime = 1008;
inline constexpr int kSamplingTime = 1009;
inline constexpr int kTimeMarkTime = 1011;
inline constexpr int kTimeMarkVoltage = 1012;
inline constexpr int kInterval = 1013;
}  // namespace info_bar_ids

}  // namespace zel
