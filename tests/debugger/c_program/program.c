/* A small C program for the debugger's tests: globals of several types, a
   function called in a loop, a frame interrupt that calls into C, and a main
   loop that waits for it. OTHER_BUILD moves every function, for debug
   records that do not fit the program. */
struct pos { unsigned char x; unsigned char y; };

unsigned char lives = 3;
int score;
struct pos player;
unsigned char *cursor;
int table[4];
volatile unsigned char ticks;

#ifdef OTHER_BUILD
void unused(void)
{
    score = 1000;
}
#endif

static int add_points(int n)
{
    score += n;
    return score;
}

void on_frame(void)
{
    ticks++;
}

void main(void)
{
    unsigned char i;

    player.x = 10;

    for (i = 0; i < 4; i++) {
        table[i] = add_points(i + 1);
    }
    cursor = &lives;
    for (;;) {
        unsigned char seen = ticks;
        while (ticks == seen)
            ;
        lives--;
    }
}
