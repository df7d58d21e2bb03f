// A session manager that logs one client off, as a desktop does at the end of a session: it listens
// for XSMP clients on this machine's local sockets, prints the SESSION_MANAGER value to use on its
// first line, and on SIGUSR1 asks every registered client to save itself for a shutdown, then tells it
// to die. It exits 0 once a client has answered the shutdown's save with success, without asking to
// talk to the user, and closed its connection; 1 if a client asked, failed its save, or none ended
// within 20 seconds.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <vector>

namespace {

volatile std::sig_atomic_t LogoffAsked = 0;

extern "C" void AskLogoff(int)
{
    LogoffAsked = 1;
}

struct TClient
{
    SmsConn Conn = nullptr;
    bool Registered = false;
    bool AskedToSave = false;
    bool SavedForShutdown = false;
    bool Failed = false;
};

std::vector<TClient*> Clients;
bool ClientEnded = false; // a client saved for the shutdown and went
bool ClientFailed = false;

TClient* Of(SmPointer Data)
{
    return static_cast<TClient*>(Data);
}

Status RegisterClient(SmsConn Conn, SmPointer Data, char* PreviousId)
{
    std::free(PreviousId);
    char* Id = SmsGenerateClientID(Conn);
    static char FixedId[] = "1bankqueue-logoff-test";
    const Status Result = SmsRegisterClientReply(Conn, Id ? Id : FixedId);
    std::free(Id);
    Of(Data)->Registered = true;
    return Result;
}

// The program agrees without asking; a client that wants to ask is let, and fails the test.
void InteractRequest(SmsConn Conn, SmPointer, int)
{
    ClientFailed = true;
    SmsInteract(Conn);
}

void InteractDone(SmsConn, SmPointer, Bool) { }

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

void SaveYourselfPhase2Request(SmsConn Conn, SmPointer)
{
    SmsSaveYourselfPhase2(Conn);
}

void SaveYourselfDone(SmsConn Conn, SmPointer Data, Bool Success)
{
    TClient* Client = Of(Data);
    if (!Client->AskedToSave) {
        return; // a save of the client's own accord
    }
    Client->Failed = !Success;
    Client->SavedForShutdown = Success;
    if (Success) {
        SmsDie(Conn);
    } else {
        SmsShutdownCancelled(Conn);
        ClientFailed = true;
    }
}

void CloseConnection(SmsConn Conn, SmPointer Data, int Count, char** Reasons)
{
    TClient* Client = Of(Data);
    ClientEnded = ClientEnded || Client->SavedForShutdown;
    SmFreeReasons(Count, Reasons);
    IceConn Ice = SmsGetIceConnection(Conn);
    SmsCleanUp(Conn);
    IceSetShutdownNegotiation(Ice, False);
    IceCloseConnection(Ice);
    Clients.erase(std::remove(Clients.begin(), Clients.end(), Client), Clients.end());
    delete Client;
}

void SetProperties(SmsConn, SmPointer, int Count, SmProp** Properties)
{
    for (int I = 0; I < Count; ++I) {
        SmFreeProperty(Properties[I]);
    }
    std::free(Properties);
}

void DeleteProperties(SmsConn, SmPointer, int Count, char** Names)
{
    for (int I = 0; I < Count; ++I) {
        std::free(Names[I]);
    }
    std::free(Names);
}

void GetProperties(SmsConn Conn, SmPointer)
{
    SmsReturnProperties(Conn, 0, nullptr);
}

Status NewClient(SmsConn Conn, SmPointer, unsigned long* Mask, SmsCallbacks* Callbacks, char**)
{
    auto* Client = new TClient;
    Client->Conn = Conn;
    Clients.push_back(Client);
    *Mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    Callbacks->register_client = {RegisterClient, Client};
    Callbacks->interact_request = {InteractRequest, Client};
    Callbacks->interact_done = {InteractDone, Client};
    Callbacks->save_yourself_request = {SaveYourselfRequest, Client};
    Callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, Client};
    Callbacks->save_yourself_done = {SaveYourselfDone, Client};
    Callbacks->close_connection = {CloseConnection, Client};
    Callbacks->set_properties = {SetProperties, Client};
    Callbacks->delete_properties = {DeleteProperties, Client};
    Callbacks->get_properties = {GetProperties, Client};
    return 1;
}

// Anyone on this machine may connect: the test's own program is the only client there is.
Bool AnyHost(char*)
{
    return True;
}

// Every ICE connection, accepted or still being set up, and its file descriptor.
std::vector<IceConn> Connections;

void WatchConnection(IceConn Conn, IcePointer, Bool Opening, IcePointer*)
{
    if (Opening) {
        Connections.push_back(Conn);
    } else {
        Connections.erase(std::remove(Connections.begin(), Connections.end(), Conn), Connections.end());
    }
}

} // namespace

int main()
{
    char Error[256] = "";
    if (!SmsInitialize("bankqueue-tests", "1", NewClient, nullptr, AnyHost, sizeof Error, Error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", Error);
        return 2;
    }
    int ListenCount = 0;
    IceListenObj* Listening = nullptr;
    if (!IceListenForConnections(&ListenCount, &Listening, sizeof Error, Error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", Error);
        return 2;
    }
    for (int I = 0; I < ListenCount; ++I) {
        IceSetHostBasedAuthProc(Listening[I], AnyHost);
    }
    IceAddConnectionWatch(WatchConnection, nullptr);
    // Only the local sockets are named, so the client connects through one of them.
    std::vector<IceListenObj> Local;
    for (int I = 0; I < ListenCount; ++I) {
        char* Name = IceGetListenConnectionString(Listening[I]);
        if (std::strncmp(Name, "local/", 6) == 0) {
            Local.push_back(Listening[I]);
        }
        std::free(Name);
    }
    if (Local.empty()) {
        std::fprintf(stderr, "no local socket to listen on\n");
        return 2;
    }
    char* Ids = IceComposeNetworkIdList(static_cast<int>(Local.size()), Local.data());
    std::printf("%s\n", Ids);
    std::fflush(stdout);
    std::free(Ids);

    struct sigaction Action
    {
    };
    Action.sa_handler = AskLogoff;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGUSR1, &Action, nullptr);

    const std::time_t Start = std::time(nullptr);
    bool LogoffSent = false;
    while (!ClientEnded && !ClientFailed && std::time(nullptr) - Start < 20) {
        if (LogoffAsked && !LogoffSent) {
            for (TClient* Client : Clients) {
                if (Client->Registered) {
                    Client->AskedToSave = true;
                    SmsSaveYourself(Client->Conn, SmSaveBoth, True, SmInteractStyleAny, False);
                    LogoffSent = true;
                }
            }
        }
        std::vector<pollfd> Watched;
        for (int I = 0; I < ListenCount; ++I) {
            Watched.push_back({IceGetListenConnectionNumber(Listening[I]), POLLIN, 0});
        }
        const std::vector<IceConn> Open = Connections;
        for (IceConn Conn : Open) {
            Watched.push_back({IceConnectionNumber(Conn), POLLIN, 0});
        }
        if (poll(Watched.data(), Watched.size(), 100) <= 0) {
            continue;
        }
        for (int I = 0; I < ListenCount; ++I) {
            if (Watched[I].revents & POLLIN) {
                IceAcceptStatus Accepted;
                IceAcceptConnection(Listening[I], &Accepted);
            }
        }
        for (std::size_t I = 0; I < Open.size(); ++I) {
            if (Watched[ListenCount + I].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (IceProcessMessages(Open[I], nullptr, nullptr) == IceProcessMessagesIOError) {
                    IceSetShutdownNegotiation(Open[I], False);
                    IceCloseConnection(Open[I]);
                }
            }
        }
    }
    IceFreeListenObjs(ListenCount, Listening);
    return ClientEnded && !ClientFailed ? 0 : 1;
}
