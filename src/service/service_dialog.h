#pragma once
// What the service windows that work as soon as they are shown have in
// common: the work starts once the window is up (from the dialog's own loop,
// once per showing), and closing the window while it runs asks the work to
// stop, as the window's Cancel button does, instead of closing it.
#include "service/dialog_exchange.h"

#include <QDialog>
#include <functional>

class ServiceDialog : public QDialog {
    Q_OBJECT

public:
    explicit ServiceDialog(QWidget* parent = nullptr) : QDialog(parent) {}

protected:
    // The window's work; the window is busy while it runs.
    virtual void WorkWhenShown() = 0;
    // The window's Cancel: a flag its work tests.
    virtual void CancelWork() {}
    // Runs WorkWhenShown with the busy mark; nothing while it already runs.
    void RunWork();

    // The window's link: its reply parser and its lost-communication box.
    // After a lost link the window closes, or with `closeOnLostLink` false
    // stays open and its work stops on CommunicationLost.
    void SetUpLink(std::function<void()> parseReply, LostCommunicationBox box, bool closeOnLostLink = true);
    // Sends TxCmd (the 136-byte frame when `longFrame`) through the window's
    // link; false when the link was lost.
    bool Send(bool longFrame = false);
    // After a reply read outside Send: the window's lost-link rule, as Send
    // applies it; true when the link is lost.
    bool LinkLost() { return LinkLostAfterReply(link_); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool running_ = false;
    bool workPending_ = false;
    DialogLink link_;
};
