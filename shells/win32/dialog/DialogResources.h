// Identifiers of the settings dialog's resources, shared by the resource script, the dialog
// code and the tests that find its controls. Plain #defines: the resource compiler reads them.
#pragma once

// The dialog and its four pages.
#define IDD_SETTINGS 100
#define IDD_OPTIONS_PAGE 101
#define IDD_EXIT_PAGE 102
#define IDD_README_PAGE 103
#define IDD_PHOTOS_PAGE 107

// The pages' tab names.
#define IDS_PAGE_OPTIONS 104
#define IDS_PAGE_EXIT 105
#define IDS_PAGE_README 106
#define IDS_PAGE_PHOTOS 108

// The background picture (PNG, decoded at run time).
#define IDR_BACKGROUND 110

// Title area, pages and footer of the dialog.
#define IDC_CAPTION 1000
#define IDC_TITLE 1001
#define IDC_AUTHOR 1002
#define IDC_WEBSITE 1003
#define IDC_PAGES 1004
#define IDC_POWERED_BY 1005
#define IDC_MAKER_SITE 1006
// Not IDOK and IDCANCEL: the dialog manager turns Enter and Escape into those, and neither
// key presses a button here.
#define IDC_BTN_OK 1010
#define IDC_BTN_CANCEL 1011

// "Options".
#define IDC_BACKCOLOR 1100
#define IDC_INTERVAL 1101
#define IDC_INTERVAL_SPIN 1102
#define IDC_SPEED 1103
#define IDC_SPEED_SPIN 1104
#define IDC_NORMALIZE 1105
#define IDC_RANDOMIZE 1106
#define IDC_OPTIMIZATION 1107
#define IDC_ORIGINAL 1108
#define IDC_STRETCH 1109
#define IDC_PLAY_MUSIC 1110
#define IDC_CAPTION_CHECK 1111
#define IDC_CAPTION_TEMPLATE 1114

// "Photos".
#define IDC_UPRIGHT 1112
#define IDC_ALL_FOLDERS 1113
#define IDC_MONITORS_LABEL 1116
#define IDC_MONITORS 1117
#define IDC_BLUR_FILL 1118
#define IDC_PAN_ZOOM 1119
#define IDC_NEW_FIRST 1120
#define IDC_MIN_RATING_LABEL 1121
#define IDC_MIN_RATING 1122
#define IDC_TAKEN_FROM 1123
#define IDC_TAKEN_FROM_DATE 1124
#define IDC_TAKEN_TO 1125
#define IDC_TAKEN_TO_DATE 1126
#define IDC_ON_THIS_DAY_LABEL 1127
#define IDC_ON_THIS_DAY 1128
#define IDC_ON_THIS_DAY_SPIN 1129
#define IDC_EXCLUDE_FOLDERS_LABEL 1130
#define IDC_EXCLUDE_FOLDERS 1131

// "Exit Conditions".
#define IDC_MOUSE_MOVE 1200
#define IDC_MOUSE_PRESS 1201
#define IDC_KEYBOARD 1202
#define IDC_SHOW_CURSOR 1203
#define IDC_ESC_KEY 1204
#define IDC_STEP_KEYS 1205

// "Readme".
#define IDC_README 1300
