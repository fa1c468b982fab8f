// backends.h - the printer, page and serial back-ends of the device layer: the host's print
// queues (raw and page printing, with the print dialog) and its serial ports.
#pragma once

// Plugs the back-ends into the device layer's slots (device_backend.h). Call at start-up and
// after every RuntimeReset, which clears the slots.
void OutputBackendsRegister();
// A printer port (LPT1..LPT6) that is not redirected prints on the queue named by the
// environment setting VELMORA_LPT<n>, or on the default queue when that is not set.
