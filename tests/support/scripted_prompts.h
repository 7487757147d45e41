#pragma once
// Prompts for tests: every box is recorded, and answers come from a script.
// A box that nobody scripted an answer for fails the test.
#include "platform/prompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

struct ShownBox {
    QString title;
    QString text;
    int style = 0;
    QStringList buttons;
};

class ScriptedPrompts final : public Prompts {
public:
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // restores the Qt prompts

    // Answers, in the order the boxes will be shown.
    void AnswerBox(int result) { boxAnswers_.push_back(result); }
    void AnswerFile(FileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
    void AnswerPrinterSetup(PrinterSetupAnswer answer) { printerAnswers_.push_back(std::move(answer)); }
    void AnswerInput(bool accepted, QString value = {}) { inputAnswers_.push_back({accepted, std::move(value)}); }
    // OK-only boxes need no scripted answer unless this is false.
    bool autoAcknowledgeOkBoxes = true;
    // When set, every other box without a scripted answer gets this one.
    std::optional<int> unscriptedAnswer;
    // When set, answers every box without a scripted answer that it knows
    // (an operator's rule: OK to this question, Yes to that); nothing for
    // the others.
    std::function<std::optional<int>(const ShownBox&)> operatorRule;
    // When set, runs while each box or dialog is open, before its answer:
    // what happens meanwhile (a timer's tick, a button pressed at the machine).
    std::function<void()> whileOpen;

    const std::vector<ShownBox>& boxes() const { return boxes_; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
    const std::vector<PrinterSetupRequest>& printerSetups() const { return printerSetups_; }
    int unusedAnswers() const;

    int MessageBox(const QString& text, int style, const QString& title) override;
    FileDialogAnswer OpenFile(const FileDialogRequest& request) override;
    FileDialogAnswer SaveFile(const FileDialogRequest& request) override;
    PrinterSetupAnswer PrinterSetup(const PrinterSetupRequest& request) override;
    bool InputBox(const QString& prompt, const QString& title, QString& value) override;

private:
    FileDialogAnswer NextFile(const FileDialogRequest& request);

    std::deque<int> boxAnswers_;
    std::deque<FileDialogAnswer> fileAnswers_;
    std::deque<std::pair<bool, QString>> inputAnswers_;
    std::deque<PrinterSetupAnswer> printerAnswers_;
    std::vector<PrinterSetupRequest> printerSetups_;
    std::vector<ShownBox> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
};
