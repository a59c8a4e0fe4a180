#pragma once

// What main() does before the first window, after the application object and the translation:
// - a write past the file-size limit (ulimit -f) fails with EFBIG and is told like a full disk,
//   instead of the kernel ending the program without a word (SIGXFSZ is ignored);
// - the working folder's lock is taken and left-over temporary files are removed (HoldWorkingFolder).
// False when the program must end at once; the user has been told why.
bool StartInWorkingFolder();
