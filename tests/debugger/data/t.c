/* main adds 0 through 9 into score, giving 45, and counts ten calls. */
unsigned char score;
int lives = 3;
struct pos { unsigned char x, y; } player;
static unsigned char counter;
void add(unsigned char n) {
    score += n;
    counter++;
}
int main(void) {
    unsigned char i;
    for (i = 0; i < 10; i++) {
        add(i);
    }
    return lives;
}
