#pragma once
// Resource identifiers of the configuration program: dialog templates, icons and control ids.
// Control ids are per dialog; the pages reuse some numbers.

// Dialog templates.
constexpr unsigned IDD_CONFIG_DIALOG = 102;
constexpr unsigned IDD_SOUND_PAGE = 107;
constexpr unsigned IDD_VIDEO_PAGE = 108;
constexpr unsigned IDD_SOUND_TEST = 136;
constexpr unsigned IDD_MUSIC_TEST = 137;

// Icons.
constexpr unsigned IDR_MAINFRAME = 128; // application and main dialog
constexpr unsigned IDI_VIDEO_DEVICE = 132;
constexpr unsigned IDI_VIDEO_DISPLAY = 133;
constexpr unsigned IDI_SOUND_DRIVER = 134;

// Private window messages (WM_USER + n).
constexpr unsigned WM_SAVE_SETTINGS = 1125; // WM_USER + 101
constexpr unsigned WM_AUTO_RUN = 1126;      // WM_USER + 102
constexpr unsigned WM_SET_UP_PAGE = 1127;   // WM_USER + 103

// Main dialog (102).
constexpr int IDC_TAB = 1000;

// Sound page (107).
constexpr int IDC_SOUND_DRIVER_LIST = 1001;
constexpr int IDC_SOUND_STEREO = 1002;
constexpr int IDC_SOUND_RATE = 1018;
constexpr int IDC_SOUND_QUALITY = 1020;
constexpr int IDC_SOUND_EFFECTS_SLIDER = 1021;
constexpr int IDC_SOUND_MUSIC_SLIDER = 1022;
constexpr int IDC_SOUND_EFFECTS_CHECK = 1023;
constexpr int IDC_SOUND_MUSIC_CHECK = 1024;
constexpr int IDC_SOUND_SPEAKERS = 1025;
constexpr int IDC_SOUND_DIALOG_CHECK = 1026;
constexpr int IDC_SOUND_TEST_SOUND = 1027;
constexpr int IDC_SOUND_TEST_MUSIC = 1028;
constexpr int IDC_SOUND_DIALOG_SLIDER = 1029;

// Video page (108).
constexpr int IDC_VIDEO_DEVICE_LIST = 1001;
constexpr int IDC_VIDEO_RESOLUTION = 1004;
constexpr int IDC_VIDEO_DEPTH = 1005;
constexpr int IDC_VIDEO_RESOLUTION_LABEL = 1006;
constexpr int IDC_VIDEO_FILTER = 1007;
constexpr int IDC_VIDEO_WINDOWED = 1013;
constexpr int IDC_VIDEO_PERFORMANCE_TEST = 1024;
constexpr int IDC_VIDEO_STATUS = 1025;

// Controls without an id.
constexpr int IDC_STATIC = -1;
