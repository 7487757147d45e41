#include "maintenance/maintenance.h"
#include "maintenance/maintenance_state.h"

void Maintenance::Email_Click()
{
    ServiceFileFromTestDeal = 0;
    WriteServiceFile();
}

void Maintenance::WriteServiceFile() {}
