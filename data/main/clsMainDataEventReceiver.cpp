/*
 * Defines the receiver's virtual destructor here, outside the class body.
 */
#include "clsMainDataEventReceiver.h"

clsMainDataEventReceiver::~clsMainDataEventReceiver() = default;
