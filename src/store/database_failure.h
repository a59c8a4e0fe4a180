#pragma once

#include "platform/db/db_error.h"

#include <QString>

namespace store {

// The cause of a failed write to sys.mdb in the user's words, for the message that says what was not
// stored.
QString DatabaseFailureText(db::ErrorKind kind);

} // namespace store
