#pragma once
// The screens that the main window's commands and the screens themselves
// open, found by their window names, and the values the commands set for
// them. The program registers how to make each one (RegisterScreens in
// app/); the main window needs to know none of them.
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The window names the screens are registered and opened under; code opens a
// screen by one of these, never by a text of its own.
namespace ScreenName {
inline constexpr QLatin1StringView Generate("Generate");
inline constexpr QLatin1StringView DealinProg("DealinProg");
inline constexpr QLatin1StringView Edit("Edit");
inline constexpr QLatin1StringView DeepF("DeepF");
inline constexpr QLatin1StringView HandRecord("HandRecord");
inline constexpr QLatin1StringView Maintenance("Maintenance");
inline constexpr QLatin1StringView Read_Service("Read_Service");
inline constexpr QLatin1StringView Poker("Poker");
inline constexpr QLatin1StringView Load_number("Load_number");
inline constexpr QLatin1StringView Magnify1("Magnify1");
inline constexpr QLatin1StringView Firmware("Firmware");
inline constexpr QLatin1StringView TestDealForm("TestDealForm");
inline constexpr QLatin1StringView AutoSetup("AutoSetup");
inline constexpr QLatin1StringView Board_calibration("Board_calibration");
inline constexpr QLatin1StringView Advance_form("Advance_form");
inline constexpr QLatin1StringView Service_file("Service_file");
}  // namespace ScreenName

// Every name above: the program registers each one.
inline constexpr std::array AllScreenNames{
    ScreenName::Generate,    ScreenName::DealinProg,        ScreenName::Edit,         ScreenName::DeepF,
    ScreenName::HandRecord,  ScreenName::Maintenance,       ScreenName::Read_Service, ScreenName::Poker,
    ScreenName::Load_number, ScreenName::Magnify1,          ScreenName::Firmware,     ScreenName::TestDealForm,
    ScreenName::AutoSetup,   ScreenName::Board_calibration, ScreenName::Advance_form, ScreenName::Service_file,
};

class QDialog;
class QWidget;
class MainWindowView;

using ScreenFactory = std::function<QDialog*(QWidget* parent)>;

void RegisterScreen(const QString& name, ScreenFactory factory);
// A new window of that screen, or nullptr when no module provides it.
QDialog* CreateScreen(const QString& name, QWidget* parent);
void UnregisterAllScreens();

// The Load and Save commands of the main window live with the deal files.
using MainMenuCommand = std::function<void(MainWindowView&)>;
void SetLoadCommand(MainMenuCommand command);
void SetSaveCommand(MainMenuCommand command);
void RunLoadCommand(MainWindowView& window);
void RunSaveCommand(MainWindowView& window);

// Set by the commands before they open a screen.
extern std::int16_t ReadMode;        // 1: the dealing screen reads boards
extern std::uint8_t SortMode;        // 1: the dealing screen sorts boards
extern std::int16_t AnalysisBoard;   // 0: analyse the whole set
extern std::uint8_t AnalysisEngine;  // 0 DDS, 1 Deep Finesse
// 1 while the analysis window is open.
extern std::uint8_t AnalysisRunning;

// Start-up values of the above; no screens, no Load or Save command.
void ResetScreens();
