// CatchInputCutShort: a mapped input cut short by another program ends the run with a message, not a crash.
#pragma once

// Installs the handler of SIGBUS, which touching a mapped page past a file's new end raises: the message
// on standard error and exit code 2.
void CatchInputCutShort();
