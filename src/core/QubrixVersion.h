// Program name and version texts shared by both programs.
#pragma once

inline constexpr const char* QubrixTitle = "Qubrix";
inline constexpr const char* QubrixCaption = "Qubrix 1024d 0.6.6";
inline constexpr const char* QubrixVersion = "1024d 0.6.6";
