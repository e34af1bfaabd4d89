/* The event-drag plug-in that Debian ships (1.5, written for jQuery 1.3) hands its dragstart, drag
   and dragend events to $.event.handle, which jQuery 1.9 renamed $.event.dispatch. Without this
   name a mouse drag on a graph fails at its first move and selects nothing. */
if (!jQuery.event.handle)
    jQuery.event.handle = jQuery.event.dispatch;
