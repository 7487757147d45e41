#pragma once
// Message boxes, file dialogs and input boxes. Nothing calls QMessageBox or
// QFileDialog directly: code asks the current Prompts, which tests replace by
// a scripted one.
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// Message-box style numbers: buttons, icon and default button in one value.
namespace MsgStyle {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
}  // namespace MsgStyle

// The button that closed a message box.
namespace MsgResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace MsgResult

// Button names of a style, in the order they are shown ("OK", "Cancel", ...).
QStringList ButtonsOfStyle(int style);

struct FileDialogRequest {
    QString title;
    QString folder;       // initial folder
    QString fileName;     // initial file name
    QStringList filters;  // e.g. "PBN (*.pbn)"
    int filterIndex = 1;  // 1-based, as selected at the start
};

struct FileDialogAnswer {
    bool accepted = false;  // false: the operator cancelled
    QString path;
    int filterIndex = 1;  // 1-based index of the filter chosen
};

// The printer set-up form: the printer and its settings that it starts with,
// and what the operator chose. Orientation 1 portrait, 2 landscape; duplex
// 1 off, 2 long side, 3 short side, 0 when the printer does not say; the
// paper size is not valid when the printer does not say.
struct PrinterSetupRequest {
    QWidget* owner = nullptr;
    std::int32_t flags = 0;
    QString printerName;  // empty when the output goes to a file
    QString outputFileName;
    int orientation = 1;
    int copies = 1;
    int duplex = 0;
    QPageSize pageSize;  // the paper the printer holds
};

struct PrinterSetupAnswer {
    bool accepted = false;   // false: the operator cancelled
    QString printerName;     // empty when output to a file was chosen
    QString outputFileName;  // the file, when output to a file was chosen
    int orientation = 1;
    int copies = 1;
    int duplex = 0;
    QPageSize pageSize;  // the paper chosen
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows a modal box; returns a MsgResult value.
    virtual int MessageBox(const QString& text, int style, const QString& title) = 0;
    // The same, placed where it leaves `keepVisible` (a window whose values
    // the question is about) in view, as far as the screen has room.
    virtual int MessageBoxClearOf(const QString& text, int style, const QString& title, const QWidget* keepVisible)
    {
        (void)keepVisible;
        return MessageBox(text, style, title);
    }
    virtual FileDialogAnswer OpenFile(const FileDialogRequest& request) = 0;
    virtual FileDialogAnswer SaveFile(const FileDialogRequest& request) = 0;
    // Prompts without a printer set-up answer as if it were cancelled.
    virtual PrinterSetupAnswer PrinterSetup(const PrinterSetupRequest&) { return {}; }
    // Returns false when cancelled.
    virtual bool InputBox(const QString& prompt, const QString& title, QString& value) = 0;
};

// The prompts in use: the Qt dialogs unless a test installed its own.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);  // nullptr restores the Qt dialogs

// True while a box or dialog of the current prompts waits for its answer.
// Timers still fire meanwhile (the box runs its own event loop); a screen's
// poll uses this to start nothing while the operator is being asked.
bool PromptShowing();

// Shorthand for CurrentPrompts().MessageBox.
int MsgBox(const QString& text, int style, const QString& title);
// Shorthand for CurrentPrompts().MessageBoxClearOf.
int MsgBoxClearOf(const QString& text, int style, const QString& title, const QWidget* keepVisible);
