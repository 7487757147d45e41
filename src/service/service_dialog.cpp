/*
 * Keeps a window open and busy while its work runs. Showing it queues RunWork, and running_ then
 * turns each attempt to close into CancelWork. A subclass calls SetUpLink before its first Send.
 */
#include "service/service_dialog.h"

#include "link/machine_link.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <utility>

void ServiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (workPending_) return;
    workPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a showing during it can queue again; RunWork then
            // returns at once.
            workPending_ = false;
            RunWork();
        },
        Qt::QueuedConnection);
}

void ServiceDialog::RunWork()
{
    if (running_) return;
    running_ = true;
    WorkWhenShown();
    running_ = false;
}

void ServiceDialog::SetUpLink(std::function<void()> parseReply, LostCommunicationBox box, bool closeOnLostLink)
{
    link_.parseReply = std::move(parseReply);
    link_.box = box;
    link_.closeWindow = nullptr;
    if (closeOnLostLink) link_.closeWindow = [this] { done(QDialog::Rejected); };
}

bool ServiceDialog::Send(bool longFrame)
{
    if (longFrame)
        SendLongAndParse(link_);
    else
        SendAndParse(link_);
    return CommunicationLost == 0;
}

void ServiceDialog::closeEvent(QCloseEvent* event)
{
    if (!running_) {
        event->accept();
        return;
    }
    CancelWork();
    event->ignore();
}

// Escape comes here without a close event, so the busy test is needed in both places.
void ServiceDialog::reject()
{
    if (running_)
        CancelWork();
    else
        QDialog::reject();
}
