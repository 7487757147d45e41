/*
 * Stands in for the operator: each request is recorded, then whileOpen runs, then an answer is
 * taken from the front of the queue for that kind of dialog. With no answer to give, the test is
 * marked failed but runs on with a refusing or default-made result.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

ScriptedPrompts::ScriptedPrompts() { SetPrompts(this); }

// Puts back the real prompts, not an earlier ScriptedPrompts, so instances should not be nested.
ScriptedPrompts::~ScriptedPrompts() { SetPrompts(nullptr); }

// Counts queued answers only; operatorRule and unscriptedAnswer never add to it.
int ScriptedPrompts::unusedAnswers() const
{
    return static_cast<int>(boxAnswers_.size() + fileAnswers_.size() + inputAnswers_.size() + printerAnswers_.size());
}

int ScriptedPrompts::MessageBox(const QString& text, int style, const QString& title)
{
    const ShownBox shown{title, text, style, ButtonsOfStyle(style)};
    // Recorded before whileOpen, so the callback finds this box last in boxes() and can still
    // queue its answer.
    boxes_.push_back(shown);
    if (whileOpen) whileOpen();
    if (!boxAnswers_.empty()) {
        int answer = boxAnswers_.front();
        boxAnswers_.pop_front();
        return answer;
    }
    if (operatorRule)
        if (const std::optional<int> answer = operatorRule(shown)) return *answer;
    // Only the low four bits are compared, so a style of 36 counts as 4 here.
    if (autoAcknowledgeOkBoxes && (style & 15) == MsgStyle::OkOnly) return MsgResult::Ok;
    if (unscriptedAnswer) return *unscriptedAnswer;
    ADD_FAILURE() << "Unscripted message box \"" << title.toStdString() << "\": " << text.toStdString();
    return MsgResult::Cancel;
}

// Open and save dialogs share one queue, so script their answers in the order both kinds appear.
FileDialogAnswer ScriptedPrompts::NextFile(const FileDialogRequest& request)
{
    fileDialogs_.push_back(request);
    if (whileOpen) whileOpen();
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "Unscripted file dialog \"" << request.title.toStdString() << "\"";
        return {};
    }
    FileDialogAnswer answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

FileDialogAnswer ScriptedPrompts::OpenFile(const FileDialogRequest& request) { return NextFile(request); }

FileDialogAnswer ScriptedPrompts::SaveFile(const FileDialogRequest& request) { return NextFile(request); }

PrinterSetupAnswer ScriptedPrompts::PrinterSetup(const PrinterSetupRequest& request)
{
    printerSetups_.push_back(request);
    if (whileOpen) whileOpen();
    if (printerAnswers_.empty()) {
        ADD_FAILURE() << "Unscripted printer set-up";
        return {};
    }
    PrinterSetupAnswer answer = printerAnswers_.front();
    printerAnswers_.pop_front();
    return answer;
}

bool ScriptedPrompts::InputBox(const QString& prompt, const QString& title, QString& value)
{
    // Input boxes join boxes() too, told apart by style -1.
    boxes_.push_back({title, prompt, -1, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
    if (whileOpen) whileOpen();
    if (inputAnswers_.empty()) {
        ADD_FAILURE() << "Unscripted input box \"" << title.toStdString() << "\"";
        return false;
    }
    auto [accepted, answer] = inputAnswers_.front();
    inputAnswers_.pop_front();
    // A refused box leaves the caller's value as it was.
    if (accepted) value = answer;
    return accepted;
}
