// Program entry (filled in as the run modes land).
int main() { return 0; }
