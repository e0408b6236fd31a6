// On a touch screen: a joystick on the left and the buttons on the right,
// in a panel under the picture (never over it). The joystick reads four
// ways from where the finger is against its centre.
const DEAD_ZONE = 0.3; // of the joystick's radius

export class TouchControls {
  constructor(panel, controls) {
    this.controls = controls;
    this.stick = panel.querySelector('.stick');
    this.knob = panel.querySelector('.knob');
    this.stickPointer = null;
    this.onFirstTouch = null;
    this.onFire = null; // a finger put on Fire
    this.onRewind = null; // (held): the rewind button held or let go
    this.stick.addEventListener('pointerdown', (e) => this.stickDown(e));
    this.stick.addEventListener('pointermove', (e) => this.stickMove(e));
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      this.stick.addEventListener(type, (e) => this.stickUp(e));
    }
    for (const button of panel.querySelectorAll('[data-input]')) this.wireButton(button);
  }

  touched() { if (this.onFirstTouch) this.onFirstTouch(); }

  wireButton(button) {
    const input = button.dataset.input;
    const pointers = new Set();
    const update = () => {
      if (input === 'rewind') { if (this.onRewind) this.onRewind(pointers.size > 0); } else this.controls.set('touch', input, pointers.size > 0);
      button.classList.toggle('held', pointers.size > 0);
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      this.touched();
      button.setPointerCapture(e.pointerId);
      pointers.add(e.pointerId);
      update();
      if (input === '2' && this.onFire) this.onFire();
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, (e) => { pointers.delete(e.pointerId); update(); });
    }
  }

  stickDown(event) {
    event.preventDefault();
    this.touched();
    this.stickPointer = event.pointerId;
    this.stick.setPointerCapture(event.pointerId);
    this.stickMove(event);
  }

  stickMove(event) {
    if (event.pointerId !== this.stickPointer) return;
    const box = this.stick.getBoundingClientRect();
    const radius = box.width / 2;
    let dx = (event.clientX - (box.left + radius)) / radius;
    let dy = (event.clientY - (box.top + radius)) / radius;
    const length = Math.hypot(dx, dy);
    if (length > 1) { dx /= length; dy /= length; }
    // Four ways: the axis the finger is furthest along, past the dead zone.
    const horizontal = Math.abs(dx) >= Math.abs(dy);
    const far = Math.max(Math.abs(dx), Math.abs(dy)) > DEAD_ZONE;
    this.hold({
      left: far && horizontal && dx < 0, right: far && horizontal && dx > 0,
      up: far && !horizontal && dy < 0, down: far && !horizontal && dy > 0,
    });
    this.knob.style.transform = `translate(${dx * 35}%, ${dy * 35}%)`;
  }

  stickUp(event) {
    if (event.pointerId !== this.stickPointer) return;
    this.stickPointer = null;
    this.hold({ left: false, right: false, up: false, down: false });
    this.knob.style.transform = '';
  }

  hold(directions) {
    for (const [input, down] of Object.entries(directions)) this.controls.set('touch', input, down);
  }
}
