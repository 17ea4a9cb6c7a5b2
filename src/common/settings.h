#pragma once

#include <QString>
#include <cstdint>

/// The settings in memory, one field per stored key. Before the first load every field is
/// false, 0 or empty; each load overwrites what it can convert.
struct Settings
{
    QString MyFileName;
    QString MyExternalProgram;
    bool AutomaticMode = false;
    bool ManualMode = false;
    bool InsertKeys = false;
    std::int16_t AutoStart = 0;
    std::int16_t AutoClear = 0;
    bool IncrNumber = false;
    bool NewFile = false;
    bool AppendFile = false;
    QString BodyTemplate;   ///< the stored body template followed by CR LF
    QString HeaderTemplate; ///< the stored header template as it is
    std::int32_t ComPortNumber = 0;
    std::int32_t BaudRate9600 = 0;
    QString IncrNumberText;
    bool UseTerminalId = false;
    bool AutoAnswer = false;
    /// A complete reading equal to the last one delivered from the same terminal is not
    /// delivered again.
    bool SkipDuplicateReadings = false;
    /// Closing the main window leaves Kolbrin running in the system tray.
    bool KeepInTray = false;
};

/// Names of the stored keys, spelled as they are written.
namespace SettingsKey {
inline constexpr char16_t MyFileName[] = u"MyFileName";
/// The load reads the output file name under this spelling; it names the same entry.
inline constexpr char16_t MyFilenameForLoad[] = u"MyFilename";
inline constexpr char16_t MyExternalProgram[] = u"MyExternalProgram";
inline constexpr char16_t AutomaticMode[] = u"AutomaticMode";
inline constexpr char16_t ManualMode[] = u"ManualMode";
inline constexpr char16_t InsertKeys[] = u"InsertKeys";
inline constexpr char16_t AutoStart[] = u"AutoStart";
inline constexpr char16_t AutoClear[] = u"AutoClear";
inline constexpr char16_t IncrNumber[] = u"IncrNumber";
inline constexpr char16_t NewFile[] = u"NewFile";
inline constexpr char16_t AppendFile[] = u"AppendFile";
inline constexpr char16_t AsciiDataFormat[] = u"AsciiDataFormat";
inline constexpr char16_t AsciiDataFormat2[] = u"AsciiDataFormat2";
inline constexpr char16_t ComPort[] = u"ComPort";
inline constexpr char16_t IncrNumberText[] = u"IncrNumberText";
inline constexpr char16_t IncrNumberTextFile[] = u"IncrNumberTextFile";
inline constexpr char16_t UseTerminalId[] = u"UseTerminalId";
inline constexpr char16_t AutoAnswer[] = u"AutoAnswer";
inline constexpr char16_t Language[] = u"Language";
inline constexpr char16_t BaudRate[] = u"BaudRate";
inline constexpr char16_t JournalDays[] = u"JournalDays";
inline constexpr char16_t SkipDuplicateReadings[] = u"SkipDuplicateReadings";
inline constexpr char16_t KeepInTray[] = u"KeepInTray";
/// postgresql://user[:password]@host[:port]/database of a site's shared journal; empty keeps
/// the journal on this PC only.
inline constexpr char16_t JournalDatabase[] = u"JournalDatabase";
} // namespace SettingsKey

/// The value each key has while the store holds none, under the key's name. The two file-name
/// spellings share one default; Language is "Null" only where the first run is detected.
namespace SettingsDefault {
inline constexpr char16_t MyFileName[] = u"Demo.txt";
inline constexpr char16_t MyExternalProgram[] = u"";
inline constexpr char16_t AutomaticMode[] = u"0";
inline constexpr char16_t ManualMode[] = u"1";
inline constexpr char16_t InsertKeys[] = u"0";
inline constexpr char16_t AutoStart[] = u"0";
inline constexpr char16_t AutoClear[] = u"0";
inline constexpr char16_t IncrNumber[] = u"0";
inline constexpr char16_t NewFile[] = u"1";
inline constexpr char16_t AppendFile[] = u"0";
inline constexpr char16_t AsciiDataFormat[] = u"";
inline constexpr char16_t AsciiDataFormat2[] = u"";
inline constexpr char16_t ComPort[] = u"Com1";
inline constexpr char16_t IncrNumberText[] = u"0000";
inline constexpr char16_t IncrNumberTextFile[] = u"";
inline constexpr char16_t UseTerminalId[] = u"0";
inline constexpr char16_t AutoAnswer[] = u"0";
inline constexpr char16_t Language[] = u"Portugues";
inline constexpr char16_t BaudRate[] = u"19200";
inline constexpr char16_t JournalDays[] = u"365";
inline constexpr char16_t SkipDuplicateReadings[] = u"0";
inline constexpr char16_t KeepInTray[] = u"0";
inline constexpr char16_t JournalDatabase[] = u"";
} // namespace SettingsDefault

/// The line speed of every reading session and modem use.
inline constexpr std::int32_t kBaudRate9600 = 9600;
