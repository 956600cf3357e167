#pragma once

#include "BenchClient.h"

// The event the commentary list benchmarks run on: a 10,000-runner event of
// 50 classes from tools/make-event, whose first ten classes are put on one
// course (2,000 runners) before it joins through the main line.
struct SharedCourseEvent : BenchClient {
    static constexpr int Runners = 10000;
    static constexpr int Classes = 50;
    static constexpr int SharedClasses = 10;
    static constexpr int Records = 8000;
    static constexpr int SharedCourse = 1;

    SharedCourseEvent()
    {
        Files files = MadeEvent(BenchEvent::Options(Runners, Classes, Records));
        ShareCourse(files, SharedClasses, SharedCourse);
        join(files);
    }
};
