#include "service/service_dialog.h"

#include <QCloseEvent>
#include <QMetaObject>

void ServiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (workPending_) return;
    workPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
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

void ServiceDialog::closeEvent(QCloseEvent* event)
{
    if (!running_) {
        event->accept();
        return;
    }
    CancelWork();
    event->ignore();
}

void ServiceDialog::reject()
{
    if (running_)
        CancelWork();
    else
        QDialog::reject();
}
