#pragma once

class EcardCourseSettings;
class clsEcardPenaChecker;
class clsEcardTagData;
class clsNetwork;
class clsNetworkSend;
class clsRunnerData;

// The change records of a card read: the reader log of every read, and for
// a read registered to a runner its e-card log, the automatic timing with
// the check result, and the laps. Given a sender, the records join its
// stock and the caller sends them with its own; without one they leave at
// once.
class clsEcardRegister {
public:
    // Both are borrowed; without a network nothing leaves unless a sender
    // is given.
    clsEcardRegister(clsNetwork* network, const EcardCourseSettings& settings);

    void SendReaderLog(const clsEcardTagData& tagData, clsNetworkSend* networkSender) const;
    // Also hands the goal on to the runner's next-leg runner in the local
    // data model (nothing is sent for it).
    void SendNormalData(const clsEcardPenaChecker& penaCheckData, clsRunnerData& runnerData,
                        clsNetworkSend* networkSender) const;

private:
    clsNetwork* m_network = nullptr;
    const EcardCourseSettings& m_settings;
};
