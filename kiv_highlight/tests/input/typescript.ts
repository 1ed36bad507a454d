interface A { name: string; }
const f = (x: number): string => `v ${x}`;
