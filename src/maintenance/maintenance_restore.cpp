// The pending restore on the maintenance screen: the record a tool keeps
// before it writes values of its own into the machine, its drop once the
// machine holds what was accepted or its own values again, and at the opening
// the pages a tool could not put back, written back over what that tool left.
#include "core/log.h"
#include "core/messages.h"
#include "core/setting_writes.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"

#include <QScopeGuard>
#include <QStringList>
#include <algorithm>

namespace {

const QString ParametersRestoreTitle = QStringLiteral("Parameters Restore");

QString ValuesText(const PageWrite& write)
{
    QStringList values;
    for (std::uint8_t value : write.values) values << QString::number(value);
    return values.join(QLatin1Char(','));
}

QString PageLine(const PageWrite& write)
{
    return QStringLiteral("page ") + QString::number(write.page) + QStringLiteral(": ") + ValuesText(write);
}

QString ComparisonLine(const PageDifference& difference)
{
    return QStringLiteral("page ") + QString::number(difference.before.page) + QStringLiteral(": now ") +
           (difference.now ? ValuesText(*difference.now) : QStringLiteral("not read")) +
           QStringLiteral(", before the tool ") + ValuesText(difference.before);
}

const QString ToolDidNotEnd = QStringLiteral(
    "A tool that changed the recognition parameters of this machine did not end (the link was lost or the program "
    "stopped).");
// A record of an earlier run of the program may also be one whose tool ended
// but that the store did not let go.
const QString RecordStayed = QStringLiteral(
    "The values this machine held before a tool changed its recognition parameters are still stored: the tool did "
    "not end, or its record could not be dropped after it.");

}  // namespace

bool Maintenance::KeepPendingRestore(const PendingRestore& before)
{
    if (StorePendingRestore(before)) return true;
    TellSettingsNotWritten(
        QStringLiteral("the machine's parameters could not be kept for putting back, so nothing "
                       "has been changed in the machine"));
    return false;
}

// The machine holds what was accepted or its own values again. A record the
// store does not let go is dropped at the closing or the next opening; after
// a new start of the program it is compared with the machine, and never
// writes over values the tool did not leave there without asking.
void Maintenance::DropPendingRestore(bool tellFailure)
{
    if (DropEndedRestore(MachineSerial, SerialNumberText) || !tellFailure) return;
    TellSettingsNotWritten(
        QStringLiteral("the record of this machine's parameters to put back could not be dropped; "
                       "the screen drops it when it closes or opens next"));
}

// A record whose tool has ended goes without a word; one the store still
// holds on to is logged, and no more.
bool Maintenance::DropOwedRestore()
{
    if (!RestoreDropOwed(MachineSerial)) return false;
    if (!DropEndedRestore(MachineSerial, SerialNumberText))
        WriteLogLine(QStringLiteral("   Parameters to restore not dropped, the tool had ended: ") + MachineSerial);
    return true;
}

bool Maintenance::ReadPagesOf(const PendingRestore& restore)
{
    MaintenanceBusy = 1;
    const auto free = qScopeGuard([] { MaintenanceBusy = 0; });
    for (const PageWrite& write : restore.pages) {
        BuildCommand(MachineCommand::ParameterPage, {write.page});
        SendCommand();
        if (CommunicationLost == 1) return false;
    }
    return true;
}

// A tool that did not end left values of its own in the machine; its pages
// go back before the screen shows the machine's parameters, over what that
// tool left and nothing else without the operator's word.
void Maintenance::RestorePendingParameters()
{
    if (DropOwedRestore()) return;
    StoredRestore stored = StoredPendingRestore(MachineSerial, SerialNumberText);
    using State = StoredRestore::State;
    if (stored.state == State::Unreadable) {
        const QString text = QStringLiteral("The settings file ") + SettingsFilePath() +
                             QStringLiteral(
                                 " cannot be read: parameters that a tool may have left to put back "
                                 "into this machine are not restored.");
        WriteLogLine(QStringLiteral("   ") + text);
        MsgBox(text, MsgStyle::OkOnly | MsgStyle::Exclamation, ParametersRestoreTitle);
        return;
    }
    if (stored.state == State::None) {
        const auto earlier = EarlierBoardSensitivityRestore(SerialNumberText);
        if (!earlier || !machinePages_[VideoPage]) return;
        PageWrite video = MachinePageWrite(VideoPage);
        video.values[2] = *earlier;
        stored.restore = PendingRestore{MachineSerial, {video}, {}};
        stored.text = PendingRestoreText(stored.restore);
        stored.state = State::Found;
    }
    if (!ReadPagesOf(stored.restore)) return;
    std::vector<PageWrite> machineNow;
    for (const PageWrite& write : stored.restore.pages)
        if (machinePages_[write.page]) machineNow.push_back(MachinePageWrite(write.page));
    const std::vector<PageDifference> differences = CompareWithMachine(stored.restore, machineNow);

    // The pages that can be read are taken.
    QString told;
    if (stored.state == State::Damaged) {
        WriteLogLine(QStringLiteral("   Parameters to restore damaged: ") + stored.text);
        told = QStringLiteral("The parameters stored to put back into machine ") + SerialNumberText +
               QStringLiteral(" are damaged:\r\n") + stored.text + QStringLiteral("\r\nPages readable: ") +
               QString::number(stored.restore.pages.size()) + QStringLiteral("\r\n\r\n");
    }
    const QString record = PendingRestoreText(stored.restore);
    if (differences.empty()) {
        WriteLogLine(QStringLiteral("   Parameters to restore already held by the machine: ") + record);
        if (!told.isEmpty())
            MsgBox(told + QStringLiteral("The machine holds them already."), MsgStyle::OkOnly | MsgStyle::Exclamation,
                   ParametersRestoreTitle);
        DropPendingRestore();
        ReadRecoParameters();
        return;
    }
    QStringList lines;
    for (const PageDifference& difference : differences) lines << ComparisonLine(difference);
    const bool leftByTool =
        std::all_of(differences.begin(), differences.end(), [](const PageDifference& d) { return d.leftByTool; });
    if (!leftByTool) {
        const QString question = told + RecordStayed +
                                 QStringLiteral(
                                     " The machine now holds values that the tool is not known to have "
                                     "written; they may have been saved since:\r\n") +
                                 lines.join(QStringLiteral("\r\n")) +
                                 QStringLiteral("\r\n\r\nPut back the values from before the tool?");
        // Keeping what the machine holds is the safe answer.
        if (MsgBox(question, MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
                   ParametersRestoreTitle) != MsgResult::Yes) {
            WriteLogLine(QStringLiteral("   Parameters to restore declined, the machine keeps its values: ") + record);
            DropPendingRestore();
            ReadRecoParameters();
            return;
        }
    }
    std::vector<PageWrite> writes;
    for (const PageDifference& difference : differences) writes.push_back(difference.before);
    if (!SendPageWrites(writes)) return;
    WriteLogLine(QStringLiteral("   Parameters restored: ") + record);
    if (leftByTool) {
        QStringList restored;
        for (const PageWrite& write : writes) restored << PageLine(write);
        MsgBox(told + ToolDidNotEnd + QStringLiteral(" The values from before it have been put back:\r\n") +
                   restored.join(QStringLiteral("\r\n")),
               MsgStyle::OkOnly | MsgStyle::Information, ParametersRestoreTitle);
    }
    DropPendingRestore();
    ReadRecoParameters();
}

void Maintenance::ReportPendingRestore()
{
    if (SerialNumberText.isEmpty() || DropOwedRestore()) return;
    const StoredRestore stored = StoredPendingRestore(MachineSerial, SerialNumberText);
    if (stored.state != StoredRestore::State::Found && stored.state != StoredRestore::State::Damaged) return;
    const QString text =
        QStringLiteral(
            "Parameters not restored: they are written back when the maintenance screen opens next on machine ") +
        SerialNumberText;
    WriteLogLine(QStringLiteral("   ") + text);
    ShowStatus(text);
}
