#pragma once

// A file size limit (ulimit -f) ends a process with SIGXFSZ the moment one of its writes passes it: the
// program would vanish mid-import without a word, its copies half-written. With the signal ignored the write
// fails with EFBIG instead ("File too large"), and each writer's own error path names it, as it does a full
// disk. Every program of the project that writes files calls this first thing in main().
class CFileSizeLimit
{
public:
    static void failWritesPastIt();
};
