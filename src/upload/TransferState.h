#pragma once

namespace vorendel::upload {

// Where a request of the transfer stands. The status window shows each
// state by its number (1 to 12) and its text; nothing else uses the numbers.
enum class TransferState : int {
    Resolving = 1,
    Resolved = 2,
    Connecting = 3,
    Connected = 4,
    SendingRequest = 5,
    RequestSent = 6,
    ReceivingResponse = 7,
    ResponseReceived = 8,
    Disconnecting = 9,
    Disconnected = 10,
    Error = 11,
    RequestCompleted = 12,
};

// The two requests of an upload: the change of directory, then the page.
enum class TransferRequest { ChangeDirectory, SendFile };

}  // namespace vorendel::upload
