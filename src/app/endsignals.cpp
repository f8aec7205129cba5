/*
 * Carries a signal from the handler to the event loop: the handler writes one byte to one end of a
 * socket pair, and a notifier on the other end reads it and calls the stored function. The pair,
 * the notifier and the handlers are set up once; later calls only swap the function.
 */
#include "app/endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;   // lives as long as the program

std::function<void(int)>& handlerFunction()
{
    static std::function<void(int)> f;
    return f;
}

// Only async-signal-safe calls here.
extern "C" void onEndSignal(int sig)
{
    // The interrupted code may be about to test errno, which write can change.
    const int saved = errno;
    const char byte = char(sig);
    (void)!::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

bool catchEndSignals(std::function<void(int)> onSignal)
{
    // Stored before the handlers go in, so that the first signal already finds its function.
    handlerFunction() = std::move(onSignal);
    if (pipeEnds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return false;
    // A full socket must never block the handler.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        if (::read(pipeEnds[1], &byte, 1) == 1 && handlerFunction())
            handlerFunction()(int(byte));
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}
