// Program name and version texts shared by both programs.
#pragma once

inline constexpr const char* QubrixTitle = "Qubrix";
inline constexpr const char* QubrixCaption = "Qubrix 1024d 0.6.6";
inline constexpr const char* QubrixVersion = "1024d 0.6.6";
// Desktop entry and AppStream id; the window class is QubrixTitle, which the desktop entry names.
inline constexpr const char* QubrixAppId = "org.qubrix.Qubrix";
