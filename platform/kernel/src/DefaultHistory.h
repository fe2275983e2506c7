#pragma once

class HISTORY_STREAM;

/// The process-wide default history stream (made at first use), or null when a caller
/// installed none. Thread-safe.
HISTORY_STREAM* default_history();

/// `stream` itself, or the default stream when it is null.
HISTORY_STREAM* stream_or_default(HISTORY_STREAM* stream);
