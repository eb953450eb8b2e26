// Identifiers of the program's resources, shared by the resource script and
// the code.
#ifndef TAMBLO_RES_RESOURCE_H
#define TAMBLO_RES_RESOURCE_H

#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN 102
#define IDS_MESSAGE_CAPTION 103
#define IDD_PASSWORD 104
#define IDD_PROGRESS 105
#define IDD_OVERWRITE 106
#define IDD_DAMAGED 107
#define IDS_TEST_MENU 108
#define IDS_EXTRACT_SELECTED_MENU 109
#define IDS_PROPERTIES_MENU 110
#define IDD_PROPERTIES 111
#define IDD_EXTRACTED 112
#define IDS_DETAILS_MENU 113
#define IDD_DETAILS 114
#define IDI_MAIN 128

#define IDC_ENTRY_LIST 1001
#define IDC_LOAD 1002
#define IDC_EXTRACT 1003
#define IDC_PASSWORD_ARCHIVE 1010
#define IDC_PASSWORD_EDIT 1011
#define IDC_PASSWORD_WRONG 1012
#define IDC_PROGRESS_ARCHIVE 1020
#define IDC_PROGRESS_ENTRY 1021
#define IDC_PROGRESS_BAR 1022
#define IDC_PROGRESS_AMOUNT 1023
#define IDC_QUESTION_TEXT 1030
// The answers of the question dialogs: each ends its dialog with its id.
#define IDC_ANSWER_FIRST 1031
#define IDC_REPLACE 1031
#define IDC_SKIP 1032
#define IDC_REPLACE_ALL 1033
#define IDC_SKIP_ALL 1034
#define IDC_CONTINUE 1035
#define IDC_OPEN_FOLDER 1036
#define IDC_ANSWER_LAST 1039

// System-menu command of the About entry; the low four bits are the
// window system's own, so it is matched under the 0xFFF0 mask.
#define IDM_ABOUT 0x0010
// The program's commands in the system menu, under the same rule.
#define IDM_TEST_ARCHIVE 0x0020
#define IDM_EXTRACT_SELECTED 0x0030
#define IDM_PROPERTIES 0x0040
#define IDM_ENTRY_DETAILS 0x0050

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The standard ids the script uses. The program's code has them from the
// platform layer (as constants, which a macro here would clobber), so only
// the resource compiler sees these.
#ifdef RC_INVOKED
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef VS_VERSION_INFO
#define VS_VERSION_INFO 1
#endif
#endif  // RC_INVOKED

#endif  // TAMBLO_RES_RESOURCE_H
