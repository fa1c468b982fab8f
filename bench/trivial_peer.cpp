// trivial_peer.cpp - the peer of the start-to-menu benchmark: a C++ program that starts and
// ends at once.
int main() {
    return 0;
}
