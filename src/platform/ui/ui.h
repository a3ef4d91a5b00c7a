// Stands in for the VB forms package as a whole: include this to get forms, controls, control arrays, pictures,
// fonts, message boxes, the desktop and the display backends.
#pragma once
#include "platform/ui/canvas.h"
#include "platform/ui/compositor.h"
#include "platform/ui/control.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/font.h"
#include "platform/ui/form.h"
#include "platform/ui/geometry.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/picture.h"
#include "platform/ui/window_messages.h"
