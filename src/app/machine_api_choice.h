#pragma once
// Which machine the program talks to: the simulated machine when the
// environment variable QUORVEL_MACHINE is "simulated" (it has an operator at it
// too), else the qvlusb31 device library when it loads, else none. main()
// installs this in the link layer; each call looks afresh, so the operator's OK
// to "drivers not installed" finds a library installed meanwhile.
class UsbXpressApi;

UsbXpressApi* ChooseMachineApi();
