/*
 * Holds the installer window's fixed English texts as narrow character arrays, converted with ToQt
 * where they are drawn. page_painter.cpp expands the plain layout's title and its Choosing and
 * copying texts with the macro environment. It passes kPlainEdition through DrawnLabel without
 * expansion, and draws the other skinned and plain page texts as they stand. Page texts that
 * contain "\n" break there, besides wrapping, when drawn with word wrap.
 */
#pragma once
// The installer window's own texts in English (Windows-1252, some with macros in braces): button
// labels, page texts of both layouts, dialog titles, headings and buttons. The messages the core
// asks (abort question, folder message, warnings) are in install/installer_strings.h.

namespace kv::install::ui::texts {

// Buttons
inline constexpr char kBrowse[] = "Browse...";
// The skinned layout draws these labels as embossed text on its drawn buttons; the plain layout
// puts them on push buttons.
inline constexpr char kInfo[] = "INFO";
inline constexpr char kInstall[] = "INSTALL";
inline constexpr char kQuit[] = "QUIT";
// ABORT and FINISH take the INSTALL button's place in the plain layout and send Command::Install.
inline constexpr char kAbort[] = "ABORT";
inline constexpr char kFinish[] = "FINISH";

// The edition (entry 5006) and the maker's one-line notices (skinned 7042, plain 7012).
inline constexpr char kSkinnedNotice[] =
    "Copyright \xA9 2001 Corvane Software. KV-CDPlayer is a trademark of Corvane Software.";
// The plain page draws this notice in the small font below the edition line. The skinned page
// draws kSkinnedNotice in the tiny font, centred.
inline constexpr char kPlainNotice[] = "Copyright \xA9 2001 Corvane Software. All rights reserved.";

// Skinned pages
inline constexpr char kSkinnedChoosing[] =
    "The application will be installed in the following folder. To install\nit to a different folder, click the "
    "Browse button:";
inline constexpr char kSkinnedChoosingFootnote[] = "(To read additional information about the application, click INFO)";
inline constexpr char kSkinnedCopying[] = "Corvane Installation is copying files. Please wait... ";
// Drawn on the graphite band beside the buttons, where the ABORT button appears during copying.
inline constexpr char kSkinnedAbortPointer[] = "Click HERE to abort installation at any time ----->";
inline constexpr char kSkinnedFailureHeading[] = "The installation has failed or has been aborted!";
inline constexpr char kSkinnedFailureLine[] = "The application has not been installed.\nPlease check and try again.";
inline constexpr char kSkinnedSuccessHeading[] = "The application has been successfully installed on your computer.";
inline constexpr char kSkinnedSuccessLine[] = "Thanks for your interest in Corvane Software!";
// Shown only on the success page of the skinned layout, in the same band as the abort pointer.
inline constexpr char kSkinnedFinishPointer[] = "Click HERE to quit install and launch the application ----->";

// Plain pages (expanded)
inline constexpr char kPlainTitle[] = "{AppName}";
// This is the only page text passed through DrawnLabel unexpanded.
inline constexpr char kPlainEdition[] = "for Windows 95, 98, NT 4 && 2000 - Personal Edition";
inline constexpr char kPlainChoosing[] =
    "{ProductName} will be installed into the following folder. To install to a different folder, choose "
    "\"Browse\".";
inline constexpr char kPlainChoosingFootnote[] = "(To read additional information about the program, choose \"INFO\")";
// Expanded like the other plain texts although it has no braces; it is drawn beside the progress
// bar.
inline constexpr char kPlainCopying[] = "Install is copying files. Please Wait...";
inline constexpr char kPlainSuccessHeading[] = "The program has been successfully installed.";
inline constexpr char kPlainSuccessLine[] = "Thanks for your interest in Corvane Software!";
inline constexpr char kPlainFailureHeading[] = "The installation has failed or has been aborted !";
inline constexpr char kPlainFailureLine[] = "The program is not properly installed.\nPlease try again.";

// Licence and information dialogs
inline constexpr char kInformationTitle[] = "Additional information";
inline constexpr char kLicenceTitle[] = "CORVANE Software User License Agreement";
inline constexpr char kLicenceQuestion[] = "Do you accept terms and condition of this User License Agreement ?";
inline constexpr char kOk[] = "OK";
// An ampersand before a letter follows the access-key convention of the platform's dialogs.
inline constexpr char kYes[] = "&Yes";
inline constexpr char kNo[] = "&No";
inline constexpr char kPrint[] = "&Print..";
inline constexpr char kPrintDocumentName[] = "Informations";

// Folder picker
inline constexpr char kBrowseTitle[] = "Please select an install directory in the list bellow:";

// Free-space warning and file-copy error
inline constexpr char kFreeSpaceTitle[] = "WARNING : Insufficient disk space";
inline constexpr char kFreeSpaceHeading[] = "Insufficient disk space";
inline constexpr char kIgnoreForward[] = "  &Ignore  >> ";
inline constexpr char kBack[] = " <<  &Back ";
inline constexpr char kFileCopyTitle[] = "ERROR : File copy";
inline constexpr char kFileCopyHeading[] = "File Copy Error ";
inline constexpr char kFileAbort[] = " &Abort";
inline constexpr char kFileIgnore[] = " &Ignore ";
inline constexpr char kFileRetry[] = " &Retry ";

// System menu of the skinned layout
inline constexpr char kMinimise[] = "Mi&nimize";
inline constexpr char kClose[] = "&Close";

}  // namespace kv::install::ui::texts
