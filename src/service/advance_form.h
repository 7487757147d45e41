#pragma once
// The factory configuration window: the machine's counters and error log,
// the dealt-boards counter, the hardware-ID bits, and serial number and
// manufacture date written into the machine's identity segment; at factory
// level also the firmware image tools. Shown modally by the maintenance
// screen on its open link; reads the machine when it is shown and closes
// itself when the link is lost.
#include "maintenance_common/identity_restore.h"
#include "service/dialog_exchange.h"
#include "service/factory_configuration.h"
#include "service/service_dialog.h"

#include <cstdint>
#include <memory>

namespace Ui {
class Advance_form;
}

class Advance_form : public ServiceDialog {
    Q_OBJECT

public:
    explicit Advance_form(QWidget* parent = nullptr);
    ~Advance_form() override;

    // Reads counters and identity and sets the check boxes (run when shown).
    void Form_Load();
    void Clear_boards_Click();
    void ErrorClear_Click();
    void Update_Click();
    void Exit_Click();
    void ComputeHardwareId();

    std::int16_t HardwareIdLoading = 0;
    std::int32_t LoadedHardwareId = 0;

private:
    void WorkWhenShown() override { Form_Load(); }
    void ParseReply();
    void ApplyIdentity();
    void ApplyCounters();
    bool ReadCounters();
    void ShowProgrammingError(int step);
    void Say(const QString& text);
    // After an update that did not end: says that it never reached the
    // machine, or offers to write the identity that was to be written when
    // the erase alone did.
    void OfferPendingIdentity();
    bool WriteIdentity(const MachineIdentity& identity);
    void DropIdentityRecord();

    std::unique_ptr<Ui::Advance_form> ui;
    // The identity as the load read it.
    IdentityValues loadedIdentity_;
};
