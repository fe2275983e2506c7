#pragma once

class HISTORY_STREAM;

/// The calling thread's default history stream, or null when it installed none. Each thread
/// has its own; a thread starts with the stream the kernel makes at first use.
HISTORY_STREAM* default_history();

/// `stream` itself, or the default stream when it is null.
HISTORY_STREAM* stream_or_default(HISTORY_STREAM* stream);
